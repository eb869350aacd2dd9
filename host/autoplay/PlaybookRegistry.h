#pragma once

#include "host/autoplay/Playbook.h"

#include <map>
#include <string>
#include <vector>

namespace host {

// The playbooks the host knows, by screen class name. A screen's playbook file registers itself
// with a static PlaybookRegistration, so adding a screen to the autoplay is adding its file to
// host/autoplay/playbooks/.
class PlaybookRegistry {
public:
    static PlaybookRegistry& instance();

    // A second playbook for the same screen replaces the first.
    void add(Playbook playbook);
    [[nodiscard]] const Playbook* find(const std::string& screen) const;
    // Screen names, those of the scene chain first in chain order, then the others by name.
    [[nodiscard]] std::vector<std::string> screens() const;

    // The order the game's screens are played in, from launch to the last scene: the front end,
    // then the gameplay scenes as their own next-scene factories link them.
    static const std::vector<std::string>& chain();
    // The screen's place in the chain, or -1.
    static int chainIndex(const std::string& screen);
    // The gameplay scenes' number (1 to sceneCount()) for progress lines, or 0 for the front end.
    static int sceneNumber(const std::string& screen);
    static int sceneCount();

private:
    std::map<std::string, Playbook> m_playbooks;
};

struct PlaybookRegistration {
    explicit PlaybookRegistration(Playbook playbook) {
        PlaybookRegistry::instance().add(std::move(playbook));
    }
};

} // namespace host

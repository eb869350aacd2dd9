/*
 * Stores playbooks in a map by screen name and orders them by a chain: the front end's names, then
 * the scenes GamePlayChain lists. Map and chain are independent, so a chained screen may lack a
 * playbook and a playbook may be off the chain. chain() reads this file's static kFrontEnd, so
 * other files' static initializers must not call it; add() does not touch it.
 */
#include "host/autoplay/PlaybookRegistry.h"

#include "game/scenes/play/GamePlayChain.h"

#include <algorithm>

namespace host {

namespace {
// The front end, which the launch and the splash screen's timer run: not linked by a scene's
// next-scene factory, so named here.
const std::vector<std::string> kFrontEnd = {"Splash", "MainMenu"};

// The front end, then the gameplay scenes in the order their setups hand over.
std::vector<std::string> chainFromTheScenes() {
    std::vector<std::string> chain = kFrontEnd;
    for (const GamePlayChain::Scene& scene : GamePlayChain::scenes()) {
        chain.push_back(scene.name);
    }
    return chain;
}
} // namespace

PlaybookRegistry& PlaybookRegistry::instance() {
    // Built at the first call, so static registrations in other files find it ready in whatever
    // order they run.
    static PlaybookRegistry registry;
    return registry;
}

void PlaybookRegistry::add(Playbook playbook) {
    std::string screen = playbook.screen;
    m_playbooks.insert_or_assign(std::move(screen), std::move(playbook));
}

const Playbook* PlaybookRegistry::find(const std::string& screen) const {
    const auto it = m_playbooks.find(screen);
    return it == m_playbooks.end() ? nullptr : &it->second;
}

std::vector<std::string> PlaybookRegistry::screens() const {
    std::vector<std::string> out;
    for (const std::string& screen : chain()) {
        if (find(screen)) {
            out.push_back(screen);
        }
    }
    // Map order gives the rest by name; the index test keeps chained screens from appearing twice.
    for (const auto& [screen, playbook] : m_playbooks) {
        if (chainIndex(screen) < 0) {
            out.push_back(screen);
        }
    }
    return out;
}

const std::vector<std::string>& PlaybookRegistry::chain() {
    static const std::vector<std::string> chain = chainFromTheScenes();
    return chain;
}

int PlaybookRegistry::chainIndex(const std::string& screen) {
    const std::vector<std::string>& all = chain();
    const auto it = std::find(all.begin(), all.end(), screen);
    return it == all.end() ? -1 : static_cast<int>(it - all.begin());
}

int PlaybookRegistry::sceneCount() {
    return static_cast<int>(chain().size() - kFrontEnd.size());
}

int PlaybookRegistry::sceneNumber(const std::string& screen) {
    const int index = chainIndex(screen);
    // Kept signed so that an unknown screen's -1 compares below 2 and gives 0; index 2, the first
    // gameplay scene, gives 1.
    const int frontEnd = static_cast<int>(kFrontEnd.size());
    return index < frontEnd ? 0 : index - frontEnd + 1;
}

} // namespace host

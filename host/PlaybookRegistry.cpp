/*
 * Keeps the playbooks by screen name beside a fixed chain of screen names that gives their order.
 * One shared instance holds the playbooks, while the chain queries are static and work even when
 * no playbook has been added. Membership in the chain and possession of a playbook are
 * independent, so callers have to ask about each.
 */
#include "host/PlaybookRegistry.h"

#include <algorithm>

namespace host {

namespace {
// The splash screen, the main menu, then the thirteen scenes in the order they hand over.
const std::vector<std::string> kChain = {
    "Splash",
    "MainMenu",
    "GamePlaySceneThree",
    "GamePlaySceneFour",
    "GamePlaySceneFive",
    "GamePlaySceneSix",
    "GamePlaySceneEight",
    "GamePlaySceneNine",
    "GamePlaySceneTen",
    "GamePlaySceneEleven",
    "GamePlaySceneTwelve",
    "GamePlaySceneThirteen",
    "GamePlaySceneFourteen",
    "GamePlaySceneFifteen",
    "GamePlaySceneSixteen",
};
constexpr int kFrontEndScreens = 2;
} // namespace

PlaybookRegistry& PlaybookRegistry::instance() {
    static PlaybookRegistry registry;
    return registry;
}

void PlaybookRegistry::add(Playbook playbook) {
    std::string screen = playbook.screen;
    // The name is copied out first because the playbook it belongs to is moved in this same call.
    // A second playbook for a screen replaces the first.
    m_playbooks.insert_or_assign(std::move(screen), std::move(playbook));
}

const Playbook* PlaybookRegistry::find(const std::string& screen) const {
    const auto it = m_playbooks.find(screen);
    return it == m_playbooks.end() ? nullptr : &it->second;
}

std::vector<std::string> PlaybookRegistry::screens() const {
    std::vector<std::string> out;
    for (const std::string& screen : kChain) {
        if (find(screen)) {
            out.push_back(screen);
        }
    }
    // Playbooks for screens outside the chain come after the chain's own, so none is left out.
    for (const auto& [screen, playbook] : m_playbooks) {
        if (chainIndex(screen) < 0) {
            out.push_back(screen);
        }
    }
    return out;
}

const std::vector<std::string>& PlaybookRegistry::chain() {
    return kChain;
}

int PlaybookRegistry::chainIndex(const std::string& screen) {
    const auto it = std::find(kChain.begin(), kChain.end(), screen);
    return it == kChain.end() ? -1 : static_cast<int>(it - kChain.begin());
}

int PlaybookRegistry::sceneNumber(const std::string& screen) {
    const int index = chainIndex(screen);
    // Index -1 (not in the chain) and the two front-end screens all give 0; GamePlaySceneThree at
    // index 2 gives 1, GamePlaySceneSixteen at index 14 gives 13.
    return index < kFrontEndScreens ? 0 : index - kFrontEndScreens + 1;
}

} // namespace host

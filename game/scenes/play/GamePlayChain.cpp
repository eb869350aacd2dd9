/*
 * Collects the gameplay scenes that link themselves at static initialisation and works out their
 * order on request, by finding the scene that none hands over to and following nextScene from
 * there.
 */
#include "game/scenes/play/GamePlayChain.h"

#include <algorithm>
#include <set>

namespace {

struct Link {
    std::string name;
    GamePlayChain::Factory factory;
    const GamePlaySetup* setup;
};

// Filled by the scene files' static links, which may run in any order.
std::vector<Link>& links() {
    // Made on first use, so a link from any file's static initialiser finds the list already
    // constructed.
    static std::vector<Link> all;
    return all;
}

const Link* linkOf(GamePlayChain::Factory factory) {
    const auto it = std::find_if(links().begin(), links().end(),
                                 [factory](const Link& link) { return link.factory == factory; });
    return it == links().end() ? nullptr : &*it;
}

// The linked scene that no other linked scene hands over to.
const Link* head() {
    for (const Link& candidate : links()) {
        const bool followsAnother =
            std::any_of(links().begin(), links().end(), [&](const Link& link) {
                return link.setup->nextScene == candidate.factory;
            });
        if (!followsAnother) {
            return &candidate;
        }
    }
    // Reached when nothing is linked or when every scene follows another, as in a closed ring;
    // scenes() then returns an empty list.
    return nullptr;
}

} // namespace

void GamePlayChain::link(const std::type_info& type, Factory factory, const GamePlaySetup& setup) {
    links().push_back({engine::Scene::traceNameOf(type), factory, &setup});
}

std::vector<GamePlayChain::Scene> GamePlayChain::scenes() {
    std::vector<Scene> chain;
    std::set<Factory> seen;
    // The set ends a chain that turns back on itself: A to B to C to B gives A, B, C.
    for (const Link* link = head(); link && seen.insert(link->factory).second;
         link = link->setup->nextScene ? linkOf(link->setup->nextScene) : nullptr) {
        chain.push_back({link->name, link->factory});
    }
    return chain;
}

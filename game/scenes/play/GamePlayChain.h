#pragma once

#include "game/scenes/play/GamePlayScene.h"

#include <string>
#include <typeinfo>
#include <vector>

// The gameplay scenes in the order they hand over, as their own setups say: every scene file
// links its class to its setup (a static GamePlayLink), and a setup's `nextScene` is the factory
// of the scene after it. Nothing else writes the chain's order down.
class GamePlayChain {
public:
    using Factory = engine::Scene* (*)();
    struct Scene {
        std::string name; // the screen's class, as the trace names it
        Factory factory;
    };

    // From the first scene (the one no other scene hands over to) along `nextScene` to the one
    // whose `nextScene` is null, or to a scene not linked (which ends the list). Stable after
    // static initialisation.
    [[nodiscard]] static std::vector<Scene> scenes();

    static void link(const std::type_info& type, Factory factory, const GamePlaySetup& setup);
};

// One scene class's entry in the chain: `const GamePlayLink<GamePlaySceneThree> kLink(kSetup);`
// beside the setup, which must outlive the program's static objects (a namespace constant).
template <class T> struct GamePlayLink {
    explicit GamePlayLink(const GamePlaySetup& setup) {
        GamePlayChain::link(typeid(T), &T::createScene, setup);
    }
};

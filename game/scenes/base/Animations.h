#pragma once

#include "game/scenes/base/loadBanner.h"

#include <string>

namespace engine {
class Node;
class Scene;
} // namespace engine

// The middle of the screens' base chain: the scene touch gate, scene switching and a few
// ready-made looping effects.
//
// The gate is the stored flag "touchState", one for the whole game, not a field: closing it in
// one screen closes it for all until something opens it again. Constructing any screen or
// overlay opens it.
class Animations : public loadBanner {
public:
    static void enableSceneTouch();
    static void disableSceneTouch();
    // True while the gate is open, and on a fresh installation that never wrote it.
    [[nodiscard]] static bool isSceneTouchEnable();

    // Replaces the running scene through a 0.5 s fade through black. The change starts at the
    // next tick; the old scene is released once the fade has finished.
    static void runScene(engine::Scene* scene);

    // The effects below each add one action to `node` and stop nothing that runs on it; the
    // looping ones run until the node's actions are stopped or the node goes.

    // Swings the node, linearly, between where it is and that point plus (dx, dy): out in
    // `duration` seconds, back in as many. Two shakes on one node add up.
    static void shakeNode(engine::Node* node, float dx, float dy, float duration);
    // Fades the node in over 0.05 s, holds it for `hold` seconds, fades it out over 0.05 s and
    // waits 2 s, forever. The first fade starts from the node's opacity at the call.
    static void eyeBlink(engine::Node* node, float hold);
    // Shows the pictures "<prefix>0.png" .. "<prefix><count - 1>.png" (the other way round with
    // `reverse`), `delay` seconds each, `loops` times over. Pictures that cannot be loaded are
    // left out; with none the node keeps its picture.
    static void playAnimation(engine::Node* node, int count, const std::string& prefix, float delay,
                              unsigned int loops, bool reverse);

protected:
    // Opens the scene touch gate.
    Animations();
};

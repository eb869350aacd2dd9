#pragma once

#include "engine/core/RefPtr.h"

#include <cstdint>
#include <optional>

namespace engine {
class Scene;
}

namespace host {

class GameRunner;
class SeededRandom;

// The monkey's hand at a gameplay scene's edge: while the autoplay plays a scene on, one input
// at a random frame of the hand-over countdown (from the loading overlay's coming to a little
// past its 6 s), the moment a burst at a screen's start never reaches. The input is the back key
// or a tap on the home button; a dialog the back key brought in is taken out again by the back
// key, after a random while, as a player would, so that the hand-over can go on.
//
// Inputs are made between frames and take none (a tap goes down and up at once), so that they
// can be made from the runner's frame observer while the autoplay waits for the next screen.
class HandOverProbe {
public:
    enum class Input { None, Back, Home };

    HandOverProbe(GameRunner& runner, SeededRandom& random) : m_runner(runner), m_random(random) {}

    // Before the autoplay plays a screen on: draws the input and its frame (or none).
    void arm();
    // The screen is over (or was left): nothing more is made.
    void disarm() { m_input = Input::None; }

    // After every frame: follows the countdown of the scene on screen, and makes the input when
    // its frame has come. Answers the input made now, if any (a back key that takes a dialog out
    // again is not counted: it is the way back, not an input of its own).
    std::optional<Input> afterFrame();
    // Whether the input made was home, so that the main menu entering is expected.
    [[nodiscard]] bool wentHome() const { return m_wentHome; }

private:
    // Takes out a dialog the probe's back key brought in, a back key every so often.
    void closeDialog();

    GameRunner& m_runner;
    SeededRandom& m_random;
    Input m_input = Input::None;
    int m_atFrame = 0;         // frames into the countdown
    int m_countdownFrame = -1; // frames since the countdown began; -1: not begun
    engine::WeakPtr<engine::Scene> m_scene;
    // What the last look for a countdown saw; the next looks only once the tree, the running
    // scene or the transition is different (a look walks the gameplay layer's children).
    uint64_t m_lookedAtTree = 0;
    const engine::Scene* m_lookedAtScene = nullptr;
    bool m_lookedInTransition = false;
    bool m_looked = false;
    bool m_wentHome = false;
    bool m_closing = false;
    int m_nextCloseFrame = 0;
};

} // namespace host

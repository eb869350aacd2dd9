#pragma once

#include "engine/input/KeyCode.h"
#include "host/fingers/Finger.h"
#include "host/fingers/Target.h"

#include <string>

namespace host {

class GameRunner;

// Taps, drags and keys as the autoplay and scripts make them, frame-paced: a tap holds the finger
// down for one frame; a move of N steps takes N frames, one evenly spaced step each. Targets are
// found the moment each gesture starts.
class Gestures {
public:
    struct Result {
        bool ok = true;      // false: a target was not found, or the game ended meanwhile
        std::string error;   // why not ok
        std::string dropped; // why some of the input did not reach the game, or ""

        void note(Finger::Delivery delivery);
    };

    explicit Gestures(GameRunner& runner) : m_runner(runner) {}

    Result tap(const Target& target);
    Result press(const Target& target);
    Result moveTo(const Target& target, int moves);
    Result release();
    Result drag(const Target& from, const Target& to, int moves);
    Result key(engine::KeyCode code);

private:
    // The design point of the target now, or an error naming the node.
    bool locate(const Target& target, engine::Vec2& point, Result& result) const;
    void moveSteps(engine::Vec2 to, int moves, Result& result);

    GameRunner& m_runner;
};

} // namespace host

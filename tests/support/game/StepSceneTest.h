#pragma once

#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"
#include "support/game/GameTest.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace game::test {

// What a gameplay scene's step tests share: counts of what was heard and played, a walk over
// timed moments, and a probe that tells whether the scene claimed a touch.
class StepSceneTest : public GameTest {
protected:
    [[nodiscard]] size_t count(const std::string& effect) const {
        const auto effects = effectsPlayed();
        return static_cast<size_t>(std::count(effects.begin(), effects.end(), effect));
    }
    [[nodiscard]] size_t plays(const std::string& animation) const {
        const auto names = animationsPlayed();
        return static_cast<size_t>(std::count(names.begin(), names.end(), animation));
    }
    [[nodiscard]] bool played(const std::string& animation) const { return plays(animation) > 0; }
    // Whether the node stands at `point`, to a thousandth of a point (a move's arithmetic in
    // floats may land a hair off its target).
    [[nodiscard]] static bool standsAt(const std::string& name, engine::Vec2 point) {
        const engine::Vec2 at = mustFind(name)->getPosition();
        return std::abs(at.x - point.x) < 1e-3f && std::abs(at.y - point.y) < 1e-3f;
    }
    [[nodiscard]] size_t stops() const { return trace().count("stop-effects"); }

    // A moment after an action: the state one frame before `at` seconds and at that frame.
    template <class State> struct Moment {
        double at;
        State before;
        State after;
    };
    // Ticks through the moments, in order of time, and checks each state with
    // `expect(state, when)`. The moments count from an action run `elapsed` frames before the
    // call.
    template <class State, class Expect>
    void walk(const std::vector<Moment<State>>& moments, Expect expect, int elapsed = 0) {
        startClock(elapsed);
        for (const Moment<State>& moment : moments) {
            std::ostringstream at;
            at << moment.at << " s";
            tickTo(moment.at, -1);
            expect(moment.before, "a frame before " + at.str());
            tickTo(moment.at);
            expect(moment.after, "at " + at.str());
        }
    }

    // A touch listener behind every scene listener: a touch reaches it only when no scene
    // listener claimed (and so swallowed) it. Install after the scene has started.
    void installClaimProbe() {
        m_probe = engine::EventListenerTouchOneByOne::create();
        m_probe->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++m_unclaimed;
            return false;
        };
        director().getEventDispatcher().addEventListenerWithFixedPriority(m_probe.get(), 1);
    }
    // How many touches no scene listener claimed since the probe was installed.
    [[nodiscard]] int unclaimedTouches() const { return m_unclaimed; }

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_probe;
    int m_unclaimed = 0;
};

} // namespace game::test

#pragma once

#include "engine/scene/ParticleSystem.h"
#include "support/game/GameTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace game::test {

// Frames from the frame an action is run to its deadline `seconds` later: the first frame at
// which that much time has passed.
inline int framesFor(double seconds) {
    return static_cast<int>(std::ceil(seconds * 30 - 1e-6));
}

// The game fixture with what the gameplay scenes' tests look at: sounds and animations by
// name, the layer's particle systems, and a clock that stops one frame before or at each
// deadline of a sequence.
class PlayTest : public GameTest {
protected:
    [[nodiscard]] size_t count(const std::string& effect) const {
        const auto effects = effectsPlayed();
        return static_cast<size_t>(std::count(effects.begin(), effects.end(), effect));
    }
    [[nodiscard]] size_t timesPlayed(const std::string& animation) const {
        const auto names = animationsPlayed();
        return static_cast<size_t>(std::count(names.begin(), names.end(), animation));
    }
    [[nodiscard]] bool played(const std::string& animation) const {
        return timesPlayed(animation) > 0;
    }
    // Whether the animation was last started looping.
    [[nodiscard]] bool loops(const std::string& animation) const {
        bool looping = false;
        for (const engine::TraceEvent& event : m_trace.ofKind("anim")) {
            if (event.field("name").asString() == animation) {
                looping = event.field("loop").asBool();
            }
        }
        return looping;
    }
    // The scene layer's particle system made from `file`.
    [[nodiscard]] static engine::ParticleSystem* layerParticles(const char* file) {
        for (const auto& child : runningLayer()->getChildren()) {
            auto* system = dynamic_cast<engine::ParticleSystem*>(child.get());
            if (system && system->getFileName() == file) {
                return system;
            }
        }
        return nullptr;
    }
    [[nodiscard]] static bool successSparkleOn() {
        return layerParticles("scenes/particle/successSparkle_fullScreen.plist")->isActive();
    }

    // Restarts the clock: deadlines count from the frame on show now.
    void startClock() { m_elapsed = 0; }
    // Ticks to `offset` frames from the deadline `seconds` after the clock started (-1: the
    // frame before it).
    void tickTo(double seconds, int offset = 0) {
        const int target = framesFor(seconds) + offset;
        ASSERT_GE(target, m_elapsed) << "deadlines go forward";
        tickFrames(target - m_elapsed);
        m_elapsed = target;
    }

    static void expectAt(const engine::Node* node, engine::Vec2 point, const std::string& when) {
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->getPosition().x, point.x, 1e-3) << node->getName() << ", " << when;
        EXPECT_NEAR(node->getPosition().y, point.y, 1e-3) << node->getName() << ", " << when;
    }

private:
    int m_elapsed = 0;
};

} // namespace game::test

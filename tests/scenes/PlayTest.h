#pragma once

#include "engine/scene/ParticleSystem.h"
#include "support/game/StepSceneTest.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {

// The step scenes' fixture with what the drag and end-dialogue scenes' tests look at besides:
// whether a hint was started looping, the layer's particle systems, and a clock that stops one
// frame before or at each deadline of a sequence that the test plays step by step.
class PlayTest : public StepSceneTest {
protected:
    // Whether the animation was last started looping.
    [[nodiscard]] bool loops(const std::string& animation) const {
        bool looping = false;
        for (const engine::TraceEvent& event : trace().ofKind("anim")) {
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
        const int target = frames(seconds) + offset;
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

#pragma once

#include "engine/scene/ParticleSystem.h"
#include "support/game/StepSceneTest.h"

#include <gtest/gtest.h>

#include <string>

namespace game::test {

// The step scenes' fixture with what the drag and end-dialogue scenes' tests look at besides:
// whether a hint was started looping, the layer's particle systems, and where a node stands.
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

    static void expectAt(const engine::Node* node, engine::Vec2 point, const std::string& when) {
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->getPosition().x, point.x, 1e-3) << node->getName() << ", " << when;
        EXPECT_NEAR(node->getPosition().y, point.y, 1e-3) << node->getName() << ", " << when;
    }
};

} // namespace game::test

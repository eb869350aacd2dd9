/*
 * Compares nodes with a triangle wave while ticking the shared director itself. A node's position
 * at the call counts as its rest, and after each frame it must stand at rest plus (dx, dy) times
 * the wave's value; the first mismatch ends the check.
 */
#include "support/engine/ShakeCheck.h"

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "support/engine/Frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace testing_support {

namespace {
// How far along its swing a linear shake is at `t` seconds: 0 at rest, 1 at the far end.
double swing(double t, double period) {
    // With a period of 0.2 s, t = 0.05 gives phase 0.25 and a swing of 0.5 on the way out; t =
    // 0.15 gives phase 0.75 and 0.5 again on the way back.
    const double phase = std::fmod(t, period) / period;
    return phase < 0.5 ? 2 * phase : 2 - 2 * phase;
}
} // namespace

void expectShake(std::initializer_list<const engine::Node*> nodes, float dx, float dy,
                 double period) {
    ASSERT_GT(period, 0);
    std::vector<engine::Vec2> rests;
    for (const engine::Node* node : nodes) {
        ASSERT_NE(node, nullptr);
        rests.push_back(node->getPosition());
    }
    // One frame past two full periods, so a shake that stops after its second swing is caught at
    // the start of a third.
    const int count = 2 * frames(period) + 1;
    for (int frame = 1; frame <= count; ++frame) {
        engine::Director::instance().tick(kFrame);
        const double along = swing(frame * kFrame, period);
        // `rests` was filled in the order of `nodes`, so a running index pairs them.
        size_t i = 0;
        for (const engine::Node* node : nodes) {
            const engine::Vec2 rest = rests[i++];
            const engine::Vec2 at = node->getPosition();
            const engine::Vec2 expected{static_cast<float>(rest.x + dx * along),
                                        static_cast<float>(rest.y + dy * along)};
            // Relative moves add up in floats: a hundredth of a point is far below a frame's
            // step.
            if (std::abs(at.x - expected.x) > 1e-2f || std::abs(at.y - expected.y) > 1e-2f) {
                ADD_FAILURE() << node->getName() << " stands at (" << at.x << ", " << at.y
                              << ") at frame " << frame << " of a shake by (" << dx << ", " << dy
                              << ") every " << period << " s from (" << rest.x << ", " << rest.y
                              << "); expected (" << expected.x << ", " << expected.y << ")";
                return;
            }
        }
    }
}

void expectShake(const engine::Node* node, float dx, float dy, double period) {
    expectShake({node}, dx, dy, period);
}

} // namespace testing_support

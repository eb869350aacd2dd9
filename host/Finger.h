#pragma once

#include "engine/core/Geometry.h"

namespace host {

// The one finger the host touches the screen with. Positions are design points; each is turned
// into view pixels the way the phone's screen would report it (Director::convertToUI) and
// handed to the director, which converts back and dispatches.
class Finger {
public:
    // Each returns false when the director did not take the input: during a scene change, or
    // after the director has ended. The finger's state follows the calls all the same, so a
    // release always matches a press.
    bool press(engine::Vec2 point);
    bool moveTo(engine::Vec2 point);
    bool release();

    [[nodiscard]] bool isDown() const { return m_down; }
    [[nodiscard]] engine::Vec2 position() const { return m_position; }

private:
    static constexpr int kTouchId = 0;
    static bool accepting();

    bool m_down = false;
    engine::Vec2 m_position;
};

} // namespace host

#pragma once

#include "engine/core/Geometry.h"

namespace host {

class InputObserver;

// A finger the host touches the screen with, under its own touch id (several down at once make
// a multi-finger touch). Positions are design points; each is turned into view pixels the way
// the phone's screen would report it (Director::convertToUI) and handed to the director, which
// converts back and dispatches.
class Finger {
public:
    explicit Finger(int touchId = 0) : m_touchId(touchId) {}

    enum class Delivery {
        Delivered,
        InTransition, // the director drops input during a scene change
        Suspended,    // the app is in the background: the host delivers nothing
        NotDown,      // a move or release of a finger that is not down (it was cancelled)
    };

    // The finger is down from a press the director was handed until its release or cancel; a
    // press while suspended leaves it up. Every call moves the finger's position.
    Delivery press(engine::Vec2 point);
    Delivery moveTo(engine::Vec2 point);
    Delivery release();
    // The platform takes the touch away (a system gesture, a call coming in): the director gets
    // a cancel in place of the end, and the finger is up.
    void cancel();
    // While suspended (the app is in the background) no new touch reaches the director; a finger
    // that is down when that starts gets a cancel and is up afterwards, as the platform takes
    // touches away from an app that leaves the screen.
    void setSuspended(bool suspended);

    [[nodiscard]] bool isDown() const { return m_down; }
    [[nodiscard]] engine::Vec2 position() const { return m_position; }
    [[nodiscard]] int touchId() const { return m_touchId; }
    // Sees every press, move and release from now on (null: none).
    void setObserver(InputObserver* observer) { m_observer = observer; }

private:
    [[nodiscard]] Delivery state() const;

    int m_touchId;
    InputObserver* m_observer = nullptr;
    bool m_down = false;
    bool m_suspended = false;
    engine::Vec2 m_position;
};

} // namespace host

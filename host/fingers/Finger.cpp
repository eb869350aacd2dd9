/*
 * Turns design points into touch calls on the director and answers what became of each. A call
 * tells the observer first, even when nothing is delivered, and reads the state before handing the
 * touch over, so the answer is the state the touch arrived in. InTransition is only an answer: the
 * director is still called.
 */
#include "host/fingers/Finger.h"

#include "engine/director/Director.h"
#include "host/script/InputObserver.h"

namespace host {

// Suspension wins over a scene change, and a director that has ended counts as in transition.
Finger::Delivery Finger::state() const {
    if (m_suspended) {
        return Delivery::Suspended;
    }
    const engine::Director& director = engine::Director::instance();
    return director.isInTransition() || director.hasEnded() ? Delivery::InTransition
                                                            : Delivery::Delivered;
}

Finger::Delivery Finger::press(engine::Vec2 point) {
    if (m_observer) {
        m_observer->pressed(m_touchId, point);
    }
    const Delivery delivery = state();
    m_position = point;
    if (delivery == Delivery::Suspended) {
        return delivery;
    }
    // Set during a scene change too, so that the later moves and the release still reach the
    // director.
    m_down = true;
    engine::Director& director = engine::Director::instance();
    director.handleTouchBegan(m_touchId, director.convertToUI(point));
    return delivery;
}

Finger::Delivery Finger::moveTo(engine::Vec2 point) {
    if (m_observer) {
        m_observer->moved(m_touchId, point);
    }
    m_position = point;
    if (!m_down) {
        return m_suspended ? Delivery::Suspended : Delivery::NotDown;
    }
    const Delivery delivery = state();
    engine::Director& director = engine::Director::instance();
    director.handleTouchMoved(m_touchId, director.convertToUI(point));
    return delivery;
}

Finger::Delivery Finger::release() {
    if (m_observer) {
        m_observer->released(m_touchId);
    }
    if (!m_down) {
        return m_suspended ? Delivery::Suspended : Delivery::NotDown;
    }
    const Delivery delivery = state();
    m_down = false;
    engine::Director& director = engine::Director::instance();
    director.handleTouchEnded(m_touchId, director.convertToUI(m_position));
    return delivery;
}

void Finger::setSuspended(bool suspended) {
    // Only the step into suspension cancels; repeating it does nothing more.
    if (suspended && !m_suspended) {
        cancel();
    }
    m_suspended = suspended;
}

void Finger::cancel() {
    if (m_down) {
        engine::Director& director = engine::Director::instance();
        director.handleTouchCancelled(m_touchId, director.convertToUI(m_position));
    }
    m_down = false;
}

} // namespace host

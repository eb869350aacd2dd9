/*
 * Forwards each finger call to the director under one fixed touch id, even while the director is
 * not accepting input, and reports whether it was.
 */
#include "host/Finger.h"

#include "engine/director/Director.h"

namespace host {

bool Finger::accepting() {
    const engine::Director& director = engine::Director::instance();
    return !director.isInTransition() && !director.hasEnded();
}

bool Finger::press(engine::Vec2 point) {
    engine::Director& director = engine::Director::instance();
    // Asked before the touch is delivered, because handling it may itself start a scene change and
    // alter the answer.
    const bool taken = accepting();
    m_down = true;
    m_position = point;
    director.handleTouchBegan(kTouchId, director.convertToUI(point));
    return taken;
}

bool Finger::moveTo(engine::Vec2 point) {
    engine::Director& director = engine::Director::instance();
    const bool taken = accepting();
    m_position = point;
    director.handleTouchMoved(kTouchId, director.convertToUI(point));
    return taken;
}

bool Finger::release() {
    engine::Director& director = engine::Director::instance();
    const bool taken = accepting();
    m_down = false;
    // A release has no point of its own, so it ends at the last one stored.
    director.handleTouchEnded(kTouchId, director.convertToUI(m_position));
    return taken;
}

} // namespace host

/*
 * Moves a node by a growing share of an offset, measured from a base that follows outside changes.
 */
#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace engine {

MoveBy* MoveBy::create(double duration, Vec2 delta) {
    return engine::create<MoveBy>(duration, delta);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = m_previous = target->getPosition();
}

void MoveBy::update(float progress) {
    if (!m_target) {
        return;
    }
    const Vec2 current = m_target->getPosition();
    // If the last update set x to 10 and it is now 13, the base shifts by 3.
    m_start += current - m_previous;
    const Vec2 next = m_start + m_delta * progress;
    m_target->setPosition(next);
    m_previous = next;
}

} // namespace engine

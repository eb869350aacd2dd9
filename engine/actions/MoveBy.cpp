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
    m_start += current - m_previous;
    const Vec2 next = m_start + m_delta * progress;
    m_target->setPosition(next);
    m_previous = next;
}

MoveTo* MoveTo::create(double duration, Vec2 position) {
    return engine::create<MoveTo>(duration, position);
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(float progress) {
    if (m_target) {
        // At the end exactly the target: start + (end - start) * 1 is off by rounding.
        m_target->setPosition(progress >= 1 ? m_end : m_start + (m_end - m_start) * progress);
    }
}

} // namespace engine

#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace engine {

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

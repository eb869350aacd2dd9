#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(double duration, float degrees) {
    auto* action = new RotateBy(duration, degrees);
    action->autorelease();
    return action;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float progress) {
    if (m_target) {
        m_target->setRotation(m_start + m_angle * progress);
    }
}

} // namespace engine

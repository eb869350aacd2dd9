/*
 * Turns a node by a share of the angle.
 */
#include "engine/actions/RotateBy.h"

#include "engine/scene/Node.h"

namespace engine {

RotateBy* RotateBy::create(double duration, float degrees) {
    return engine::create<RotateBy>(duration, degrees);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(float progress) {
    if (m_target) {
        // Computed from the start rotation, so rounding does not pile up; rotations set elsewhere
        // meanwhile are overwritten.
        m_target->setRotation(m_start + m_angle * progress);
    }
}

} // namespace engine

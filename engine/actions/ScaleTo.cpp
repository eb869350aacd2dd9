/*
 * Interpolates both scale axes independently from the values captured at the start.
 */
#include "engine/actions/ScaleTo.h"

#include "engine/scene/Node.h"

namespace engine {

ScaleTo* ScaleTo::create(double duration, float scaleX, float scaleY) {
    return engine::create<ScaleTo>(duration, scaleX, scaleY);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float progress) {
    if (m_target) {
        // The end values are assigned directly because start + (end - start) * 1 can miss them by
        // rounding.
        const bool done = progress >= 1;
        m_target->setScaleX(done ? m_endX : m_startX + (m_endX - m_startX) * progress);
        m_target->setScaleY(done ? m_endY : m_startY + (m_endY - m_startY) * progress);
    }
}

} // namespace engine

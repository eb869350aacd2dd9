/*
 * Interpolates the percentage of a ProgressTimer; both methods leave a node of another type
 * untouched.
 */
#include "engine/actions/ProgressTo.h"

#include "engine/scene/ProgressTimer.h"

namespace engine {

ProgressTo* ProgressTo::create(double duration, float percentage) {
    return engine::create<ProgressTo>(duration, percentage);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) {
        m_start = timer->getPercentage();
    }
}

void ProgressTo::update(float progress) {
    // The cast also gives null for a null m_target, so one test covers both cases.
    if (auto* timer = dynamic_cast<ProgressTimer*>(m_target)) {
        timer->setPercentage(m_start + (m_end - m_start) * progress);
    }
}

} // namespace engine

/*
 * Interpolates a node's opacity from the value read in startWithTarget to the stored end value, so
 * starting must come before updating.
 */
#include "engine/actions/FadeTo.h"

#include "engine/scene/Node.h"

#include <cmath>

namespace engine {

FadeTo* FadeTo::create(double duration, uint8_t opacity) {
    return engine::create<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float progress) {
    if (m_target) {
        // Going from 200 to 0, progress 0.25 gives 150; rounding keeps fractions from being cut
        // downwards.
        const float value = m_start + (static_cast<float>(m_end) - m_start) * progress;
        m_target->setOpacity(static_cast<uint8_t>(std::lround(value)));
    }
}

FadeIn* FadeIn::create(double duration) {
    return engine::create<FadeIn>(duration);
}

FadeOut* FadeOut::create(double duration) {
    return engine::create<FadeOut>(duration);
}

} // namespace engine

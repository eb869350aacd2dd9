/*
 * Plays another interval along a cubic curve, slow at both ends. The wrapper keeps the time and
 * takes its length from the inner action, which is never stepped, only updated with the eased
 * progress.
 */
#include "engine/actions/EaseCubicInOut.h"

namespace engine {

float easeCubicInOut(float t) {
    if (t < 0.5f) {
        return 4 * t * t * t;
    }
    // Both halves meet at 0.5; t = 0.75 gives u = 0.5 and a result of 0.9375.
    const float u = -2 * t + 2;
    return 1 - u * u * u / 2;
}

EaseCubicInOut* EaseCubicInOut::create(ActionInterval* action) {
    return engine::create<EaseCubicInOut>(action);
}

bool EaseCubicInOut::init(ActionInterval* inner) {
    if (!inner) {
        return false;
    }
    m_inner = inner;
    return initWithDuration(inner->getDuration());
}

void EaseCubicInOut::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
}

void EaseCubicInOut::update(float progress) {
    m_inner->update(easeCubicInOut(progress));
}

void EaseCubicInOut::stop() {
    m_inner->stop();
    ActionInterval::stop();
}

} // namespace engine

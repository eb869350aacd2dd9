/*
 * Drives both scenes' lifecycle callbacks from one elapsed-time counter. advance() adds to it and
 * calls reachMidpoint() and then finish() when their times come, while finishNow() runs whichever
 * of the two is still due. The incoming scene must not be null; the outgoing one may be.
 */
#include "engine/director/TransitionFade.h"

#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

TransitionFade::TransitionFade(Scene* outgoing, Scene* incoming, double duration)
    : m_out(outgoing), m_in(incoming), m_duration(std::max(0.0, duration)) {
    if (m_out) {
        m_out->onExitTransitionDidStart();
    }
}

bool TransitionFade::advance(double dt) {
    if (m_finished) {
        return true;
    }
    m_elapsed += dt;
    // Two separate tests, so one long step can pass both points: with a duration of 1.0, a first
    // advance(1.5) exits, enters and finishes in one call.
    if (!m_pastMidpoint && m_elapsed + kTimeEpsilon >= m_duration / 2) {
        reachMidpoint();
    }
    if (m_pastMidpoint && m_elapsed + kTimeEpsilon >= m_duration) {
        finish();
    }
    return m_finished;
}

void TransitionFade::reachMidpoint() {
    m_pastMidpoint = true;
    if (m_out && m_out->isRunning()) {
        m_out->onExit();
    }
    m_in->onEnter();
}

void TransitionFade::finish() {
    m_finished = true;
    m_in->onEnterTransitionDidFinish();
    if (m_out) {
        m_out->cleanup();
        m_out.reset();
    }
}

void TransitionFade::finishNow() {
    if (!m_pastMidpoint) {
        reachMidpoint();
    }
    if (!m_finished) {
        finish();
    }
}

Scene* TransitionFade::shownScene() const {
    return m_pastMidpoint || !m_out ? m_in.get() : m_out.get();
}

float TransitionFade::veilOpacity() const {
    if (m_duration <= 0 || m_finished) {
        return 0;
    }
    const double half = m_duration / 2;
    // With a duration of 1.0, an elapsed time of 0.25 gives 0.25 / 0.5 = 0.5 on the way to black,
    // and 0.75 gives (1.0 - 0.75) / 0.5 = 0.5 on the way back.
    const double t = m_pastMidpoint ? (m_duration - m_elapsed) / half : m_elapsed / half;
    return static_cast<float>(std::clamp(t, 0.0, 1.0));
}

} // namespace engine

/*
 * Counts the frames due since a fixed anchor instead of adding up step lengths, so rounding does
 * not build up.
 */
#include "engine/app/FrameClock.h"

namespace engine {

void FrameClock::anchorAt(int64_t nowNanos) {
    m_anchored = true;
    m_anchor = nowNanos;
    m_last = nowNanos;
    m_run = 1;
}

int FrameClock::framesFor(int64_t nowNanos) {
    if (!m_anchored) {
        anchorAt(nowNanos);
        return 1;
    }
    if (nowNanos < m_last) {
        anchorAt(nowNanos);
        return 0;
    }
    m_last = nowNanos;
    const int64_t elapsed = nowNanos - m_anchor;
    // 16.7 ms after the anchor gives 17.7 ms * 30 = 0.53 s, cut to 0: due stays 1. 33.3 ms gives
    // 1.03, so due is 2.
    const int64_t due = 1 + (elapsed + kToleranceNanos) * kFramesPerSecond / kNanosPerSecond;
    const int64_t owed = due - m_run;
    if (owed > kMaxFramesPerStep) {
        anchorAt(nowNanos);
        return kMaxFramesPerStep;
    }
    m_run = due;
    return static_cast<int>(owed);
}

} // namespace engine

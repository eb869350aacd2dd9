#pragma once

#include <cstdint>

namespace engine {

// Turns the app's frame clock (monotonic nanoseconds, as a phone's vsync callback gives them)
// into whole frames of the game's fixed 1/30 s step.
//
// The rule: the first step after start or after a pause anchors the clock and runs one frame.
// From then on, frame n (counting the anchoring one as 1) is due once (n - 1) / 30 s have
// passed since the anchor, less a tolerance of one millisecond for the rounding of the app's
// timestamps and vsync jitter. A step runs the frames that have come due since the last one:
// at 60 Hz every other step runs one frame, a late step catches up, and a step after a long
// stall runs kMaxFramesPerStep frames and drops the rest of the debt (the clock is anchored
// again there), so the game slows down instead of racing through seconds of play at once. A
// step whose time has not moved on runs nothing; a clock that goes back anchors again without a
// frame. Time is a parameter: this reads no clock of its own.
class FrameClock {
public:
    static constexpr int64_t kNanosPerSecond = 1'000'000'000;
    static constexpr int64_t kFramesPerSecond = 30;
    static constexpr int64_t kToleranceNanos = 1'000'000;
    static constexpr int kMaxFramesPerStep = 4;

    // The frames to run for a step at `nowNanos`.
    [[nodiscard]] int framesFor(int64_t nowNanos);
    // The next step anchors the clock again: after a pause no frame is caught up.
    void restart() { m_anchored = false; }

private:
    void anchorAt(int64_t nowNanos);

    bool m_anchored = false;
    int64_t m_anchor = 0;
    int64_t m_last = 0;
    int64_t m_run = 0; // frames run since the anchor, the anchoring one included
};

} // namespace engine

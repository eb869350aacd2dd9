#pragma once

#include <cmath>

namespace testing_support {

// The length of a frame: every test ticks the director at the game's 30 frames a second.
inline constexpr double kFrame = 1.0 / 30;

// Frames from an action to the first frame at which `seconds` have passed: a deadline of
// 6 s falls due at frame 180, one of 0.25 s at frame 8.
inline int frames(double seconds) {
    return static_cast<int>(std::ceil(seconds * 30 - 1e-6));
}

} // namespace testing_support

// `dairy shot` without --at: a moment that shows something, the first frame drawn after the run's
// last touch began (for the autoplay, the last scene's end dialogue as "home" is pressed), not the
// first frame of the main menu's fade-in at the very end.

#include "engine/content/PngImage.h"
#include "host/HostProcess.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

namespace host::test {
namespace {

using testing_support::TempDir;

// The mean of the red, green and blue of every pixel, 0 to 255.
double meanBrightness(const engine::Image& image) {
    double sum = 0;
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        sum += image.rgba[i] + image.rgba[i + 1] + image.rgba[i + 2];
    }
    return sum / (3.0 * static_cast<double>(image.rgba.size() / 4));
}

TEST(ShotDefault, WithoutAMomentTheShotIsTheFrameAfterTheLastTouchOfTheRun) {
    TempDir dir;
    const std::string trace = dir / "play.jsonl";
    ASSERT_EQ(runHost({"play", "--jvm", "none", "--trace", trace}).status, 0);
    long long lastTouch = -1;
    for (const TraceLine& line : ofKind(readTrace(trace), "touch")) {
        if (line.text("phase") == "began") {
            lastTouch = line.f;
        }
    }
    ASSERT_GT(lastTouch, 0);
    char after[32];
    std::snprintf(after, sizeof after, "%.4f", static_cast<double>(lastTouch + 1) / 30);

    const std::string byDefault = dir / "default.png";
    const std::string atTheMoment = dir / "moment.png";
    const HostRun run = runHost({"shot", "--out", byDefault, "--jvm", "none"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesWith(run.out, "shot: " + byDefault).size(), 1u) << run.out;
    ASSERT_EQ(runHost({"shot", "--out", atTheMoment, "--at", after, "--jvm", "none"}).status, 0);

    const std::optional<engine::Image> shot = engine::decodePng(byDefault);
    const std::optional<engine::Image> expected = engine::decodePng(atTheMoment);
    ASSERT_TRUE(shot && expected);
    EXPECT_TRUE(*shot == *expected) << "not the frame at " << after << " s";
    // The end dialogue in full light, not a frame under the fade's veil.
    EXPECT_GT(meanBrightness(*shot), 80) << meanBrightness(*shot);
}

} // namespace
} // namespace host::test

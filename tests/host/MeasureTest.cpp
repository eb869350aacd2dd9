// `dairy play --measure`: the summary adds the Java side's start-up, the game's wall time
// against its game time, and the resident memory, peak and after every screen.

#include "host/HostProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace host::test {
namespace {

// The number after `label` on the line that has it, or -1.
double figureAfter(const std::string& line, const std::string& label) {
    const size_t at = line.find(label);
    if (at == std::string::npos) {
        return -1;
    }
    double value = -1;
    std::sscanf(line.c_str() + at + label.size(), "%lf", &value);
    return value;
}

TEST(Measure, TheSummaryGivesTheJavaStartUpTheSpeedAndTheMemoryOfEveryScreen) {
    const HostRun run = runHost({"play", "--jvm", "none", "--measure"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    const auto java = linesWith(run.out, "java start-up:");
    ASSERT_EQ(java.size(), 1U) << run.out;
    EXPECT_GE(figureAfter(java[0], "java start-up:"), 0);

    const auto speed = linesWith(run.out, "game wall time:");
    ASSERT_EQ(speed.size(), 1U) << run.out;
    EXPECT_GT(figureAfter(speed[0], "game wall time:"), 0);
    EXPECT_NE(speed[0].find("x faster than real time"), std::string::npos) << speed[0];

    const auto peak = linesWith(run.out, "peak resident:");
    ASSERT_EQ(peak.size(), 1U) << run.out;
    const double peakMegabytes = figureAfter(peak[0], "peak resident:");
    EXPECT_GT(peakMegabytes, 0);

    // One line a screen played, in the order of the progress lines; none above the peak.
    const auto resident = linesWith(run.out, "resident after ");
    ASSERT_EQ(resident.size(), linesWith(run.out, " of game time").size()) << run.out;
    ASSERT_FALSE(resident.empty());
    EXPECT_NE(resident.front().find("resident after Splash:"), std::string::npos);
    EXPECT_NE(resident.back().find("resident after GamePlaySceneSixteen:"), std::string::npos);
    for (const std::string& line : resident) {
        const double megabytes = figureAfter(line, ": ");
        EXPECT_GT(megabytes, 0) << line;
        EXPECT_LE(megabytes, peakMegabytes + 0.05) << line;
    }
}

TEST(Measure, WithoutTheOptionTheSummaryHasNoFigures) {
    const HostRun run = runHost({"play", "--jvm", "none"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_TRUE(linesWith(run.out, "resident").empty()) << run.out;
    EXPECT_TRUE(linesWith(run.out, "java start-up").empty()) << run.out;
}

} // namespace
} // namespace host::test

// `dairy window` on a private X server: a script played in the window at real time.

#include "host/HostProcess.h"
#include "support/engine/TempDir.h"
#include "support/engine/XvfbServer.h"

#include <gtest/gtest.h>

namespace host::test {
namespace {

using testing_support::TempDir;

TEST(Window, AScriptPlaysInTheWindowAndClosingItEndsTheRunWithStatusZero) {
#ifndef DAIRY_WITH_WINDOW
    GTEST_SKIP() << "this build has no window (SDL2 and SDL2_mixer were not found)";
#else
    testing_support::XvfbServer server;
    const std::string why = server.start();
    if (!why.empty()) {
        GTEST_SKIP() << "no display for the window test: " << why;
    }
    TempDir dir;
    const std::string script = dir.write("tap.txt", "wait 0.5\ntap 480,320\nwait 0.3\n");
    const std::string trace = dir / "t.jsonl";
    const HostRun run = runHost({"window", "--script", script, "--close-at-end", "--frame",
                                 "480x320", "--trace", trace, "--jvm", "none"},
                                {"DISPLAY=" + server.display(), "SDL_AUDIODRIVER=dummy"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesWith(run.out, "the window was closed").size(), 1u) << run.out;
    const std::vector<TraceLine> touches = ofKind(readTrace(trace), "touch");
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].text("phase"), "began");
    EXPECT_EQ(touches[1].text("phase"), "ended");
    // Design points, whatever the window's size.
    EXPECT_EQ(touches[0].number("x"), 480);
    EXPECT_EQ(touches[0].number("y"), 320);
    // Real time: the tap came after half a second of frames, however many that took.
    EXPECT_GE(touches[0].t, 0.5);
    EXPECT_LT(touches[0].t, 5.0);
#endif
}

TEST(Window, WithoutADisplayTheWindowFailsInOneLine) {
#ifndef DAIRY_WITH_WINDOW
    GTEST_SKIP() << "this build has no window (SDL2 and SDL2_mixer were not found)";
#else
    const HostRun run =
        runHost({"window", "--jvm", "none"}, {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(linesWith(run.err, "no display").size(), 1u) << run.err;
#endif
}

} // namespace
} // namespace host::test

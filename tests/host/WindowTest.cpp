// `dairy window` on a private X server: a script played in the window at real time, and play by
// hand (the mouse and keys of xdotool) recorded as a script that replays headless.

#include "host/HostProcess.h"
#include "support/engine/Emulator.h"
#include "support/engine/TempDir.h"
#include "support/engine/XvfbServer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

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

// Only `dairy window` loads SDL (through the window module, beside the host): every headless
// command, and the host's test program itself, run without it. The loader's own account
// (LD_DEBUG=libs) names every library it opens.
TEST(Window, OnlyTheWindowCommandLoadsSdl) {
#ifndef DAIRY_WITH_WINDOW
    GTEST_SKIP() << "this build has no window (SDL2 and SDL2_mixer were not found)";
#else
    if (testing_support::runsUnderEmulation()) {
        GTEST_SKIP() << "the emulator's own loader account differs";
    }
    TempDir dir;
    const std::string script = dir.write("s.txt", "wait 1\n");
    struct Case {
        std::vector<std::string> arguments;
        bool loadsSdl;
    };
    const std::vector<Case> cases = {
        {{"--version"}, false},
        {{"screens"}, false},
        {{"run", script, "--jvm", "none"}, false},
        {{"shot", "--out", dir / "s.png", "--at", "1", "--jvm", "none"}, false},
        {{"monkey", "--events", "20", "--jvm", "none"}, false},
        // Without a display the window fails, but only after its module (and SDL) came in.
        {{"window", "--jvm", "none"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        const HostRun run = runHost(
            c.arguments, {"LD_DEBUG=libs", "DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
        EXPECT_EQ(!linesWith(run.err, "calling init: ").empty(), true) << run.err;
        EXPECT_EQ(!linesWith(run.err, "libSDL2").empty(), c.loadsSdl);
        EXPECT_EQ(!linesWith(run.err, "libdairywindow.so").empty(), c.loadsSdl);
    }
    // Nor has this very test program SDL in it.
    EXPECT_EQ(testing_support::readFile("/proc/self/maps").find("libSDL2"), std::string::npos);
#endif
}

// The window module is looked for beside the host only: a host moved away from it fails in one
// line naming the places it looked, and the current folder is not one of them.
TEST(Window, AHostWithoutItsModuleBesideItSaysWhereItLooked) {
#ifndef DAIRY_WITH_WINDOW
    GTEST_SKIP() << "this build has no window (SDL2 and SDL2_mixer were not found)";
#else
    TempDir dir;
    std::filesystem::create_directories(dir / "prefix/bin");
    const std::string host = dir / "prefix/bin/dairy";
    std::filesystem::copy_file(DAIRY_HOST, host);
    // A module in the folder the host is started from is not taken.
    std::filesystem::copy_file(DAIRY_BINARY_DIR "/libdairywindow.so", dir / "libdairywindow.so");
    const std::string command = "cd '" + std::string(dir.path()) + "' && " +
                                testing_support::emulatorCommandPrefix() + "'" + host +
                                "' window --jvm none --assets '" DAIRY_ASSETS "' 2>&1";
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            out += buffer;
        }
        const int status = pclose(pipe);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << out;
    }
    const std::vector<std::string> lines = linesWith(out, "dairy: ");
    ASSERT_EQ(lines.size(), 1u) << out;
    EXPECT_NE(lines[0].find("window module is missing"), std::string::npos) << out;
    EXPECT_NE(lines[0].find(dir / "prefix/lib/libdairywindow.so"), std::string::npos) << out;
    EXPECT_NE(lines[0].find(dir / "prefix/bin/libdairywindow.so"), std::string::npos) << out;
#endif
}

// What `command` printed, run by the shell (xdotool's window ids).
std::string shellOutput(const std::string& command) {
    std::string out;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) {
            out += buffer;
        }
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) {
        out.pop_back();
    }
    return out;
}

TEST(Window, WhatIsPlayedByHandIsRecordedAsAScriptThatReplaysHeadlessToTheSameTrace) {
#ifndef DAIRY_WITH_WINDOW
    GTEST_SKIP() << "this build has no window (SDL2 and SDL2_mixer were not found)";
#else
    if (testing_support::XvfbServer::findProgram("xdotool").empty()) {
        GTEST_SKIP() << "xdotool is not installed (the Debian package xdotool)";
    }
    if (testing_support::runsUnderEmulation()) {
        // The window runs at real time while xdotool plays the session; under an emulator its
        // frames come too slowly for the session's timing, so a touch can fall between them.
        GTEST_SKIP() << "a real-time window session cannot keep its timing under emulation";
    }
    testing_support::XvfbServer server;
    const std::string why = server.start();
    if (!why.empty()) {
        GTEST_SKIP() << "no display for the window test: " << why;
    }
    TempDir dir;
    const std::string recording = dir / "played.txt";
    const std::string live = dir / "live.jsonl";
    HostRun run;
    std::thread window([&] {
        run = runHost({"window", "--record", recording, "--frame", "960x640", "--trace", live,
                       "--jvm", "none"},
                      {"DISPLAY=" + server.display(), "SDL_AUDIODRIVER=dummy"});
    });
    // A drag and a tap on the splash screen and the main menu, the back key, the app sent to
    // the background and back, all in frames of their own; then an interrupt closes the window.
    const std::string xdotool = "DISPLAY=" + server.display() + " xdotool ";
    const std::string id = shellOutput(xdotool + "search --sync --name '^dairy$' | head -1");
    const std::string at = " mousemove --window " + id + " ";
    const std::string played =
        xdotool + "windowfocus --sync " + id + " sleep 0.5" + at + "100 100 mousedown 1 sleep 0.2" +
        at + "200 150" + at + "210 160 sleep 0.2" + at + "300 200 sleep 0.2 mouseup 1 sleep 4" +
        at +
        "480 320 click 1 sleep 0.5 key Escape sleep 0.5 key Escape sleep 0.3 windowunmap --sync " +
        id + " sleep 0.5 windowmap --sync " + id + " sleep 0.5";
    const int driven = std::system(played.c_str());
    const std::string pid = shellOutput(xdotool + "getwindowpid " + id);
    std::system(("kill -TERM " + pid).c_str());
    window.join();
    ASSERT_EQ(driven, 0) << played;
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesWith(run.out, "recorded: " + recording).size(), 1u) << run.out;

    const std::string script = testing_support::readFile(recording);
    // One trip to the background and back, the one xdotool played: the window's own first
    // showing is none.
    EXPECT_EQ(linesWith(script, "background").size(), 1u) << script;
    EXPECT_EQ(linesWith(script, "foreground").size(), 1u) << script;
    EXPECT_LT(script.find("press "), script.find("background")) << script;
    for (const char* command :
         {"press ", "move ", "release", "key back", "background", "foreground", "wait "}) {
        EXPECT_NE(script.find(command), std::string::npos) << command << " in:\n" << script;
    }
    const std::string replay = dir / "replay.jsonl";
    const HostRun replayed =
        runHost({"run", recording, "--frame", "960x640", "--trace", replay, "--jvm", "none"});
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(testing_support::readFile(replay), testing_support::readFile(live)) << script;
    EXPECT_GE(ofKind(readTrace(live), "touch").size(), 6u) << script;
#endif
}

// The run of a window that ends by itself (or is made to), within `seconds`: past them, its
// window is closed as an interrupt closes it and the test fails.
HostRun runWindowWithin(const testing_support::XvfbServer& server,
                        const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment, int seconds,
                        const std::function<void()>& meanwhile = {}) {
    HostRun run;
    std::atomic<bool> done{false};
    std::vector<std::string> env = environment;
    env.push_back("DISPLAY=" + server.display());
    std::thread window([&] {
        run = runHost(arguments, env);
        done = true;
    });
    if (meanwhile) {
        meanwhile();
    }
    for (int tenth = 0; tenth < seconds * 10 && !done; ++tenth) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!done) {
        ADD_FAILURE() << "the window was still open after " << seconds << " s";
        const std::string xdotool = "DISPLAY=" + server.display() + " xdotool ";
        const std::string id = shellOutput(xdotool + "search --name '^dairy$' | head -1");
        std::system(("kill -TERM " + shellOutput(xdotool + "getwindowpid " + id)).c_str());
    }
    window.join();
    return run;
}

// A window that xdotool can drive, or the reason there is none.
std::string windowTestSkipReason(testing_support::XvfbServer& server) {
    if (testing_support::XvfbServer::findProgram("xdotool").empty()) {
        return "xdotool is not installed (the Debian package xdotool)";
    }
    const std::string why = server.start();
    return why.empty() ? "" : "no display for the window test: " + why;
}

// Another X client destroying the window (a `windowclose`, a window manager's kill) ends the run
// as closing it does: the summary, the trace whole, status 0; never the X library's error.
TEST(Window, AWindowDestroyedFromOutsideEndsAsAClose) {
#ifndef DAIRY_WITH_WINDOW
    GTEST_SKIP() << "this build has no window (SDL2 and SDL2_mixer were not found)";
#else
    testing_support::XvfbServer server;
    if (const std::string why = windowTestSkipReason(server); !why.empty()) {
        GTEST_SKIP() << why;
    }
    TempDir dir;
    const std::string trace = dir / "t.jsonl";
    const std::string xdotool = "DISPLAY=" + server.display() + " xdotool ";
    const HostRun run = runWindowWithin(
        server, {"window", "--trace", trace, "--jvm", "none"}, {"SDL_AUDIODRIVER=dummy"}, 20, [&] {
            const std::string id =
                shellOutput(xdotool + "search --sync --name '^dairy$' | head -1");
            std::system((xdotool + "sleep 1 windowclose " + id).c_str());
        });
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(linesWith(run.err, "X Error").empty()) << run.err;
    EXPECT_EQ(linesWith(run.out, "the window was closed").size(), 1u) << run.out;
    EXPECT_EQ(linesWith(run.out, "summary").size(), 1u) << run.out;
    EXPECT_TRUE(linesWith(run.out, "(0 frames)").empty()) << "it ran until the window went";
    EXPECT_FALSE(readTrace(trace).empty()); // every line whole
#endif
}

// A recording that cannot be written is refused at its first line, before anything is played;
// the window does not stay open for a session that would be lost.
TEST(Window, ARecordingThatCannotBeWrittenIsRefusedAtItsFirstLine) {
#ifndef DAIRY_WITH_WINDOW
    GTEST_SKIP() << "this build has no window (SDL2 and SDL2_mixer were not found)";
#else
    testing_support::XvfbServer server;
    if (const std::string why = windowTestSkipReason(server); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const HostRun run =
        runWindowWithin(server, {"window", "--record", "/dev/full", "--jvm", "none"},
                        {"SDL_AUDIODRIVER=dummy"}, 20);
    EXPECT_EQ(run.status, 2) << run.err;
    const std::vector<std::string> lines = linesWith(run.err, "dairy: ");
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find("/dev/full: No space left on device"), std::string::npos) << run.err;
    EXPECT_TRUE(linesWith(run.out, "summary").empty()) << run.out;
#endif
}

// Without a sound device the window plays on silent, and says so in one line: ALSA's own lines
// (a card that is not there: ALSA_CARD names none) are not printed.
TEST(Window, WithoutASoundDeviceTheWindowSaysSoInOneLine) {
#ifndef DAIRY_WITH_WINDOW
    GTEST_SKIP() << "this build has no window (SDL2 and SDL2_mixer were not found)";
#else
    testing_support::XvfbServer server;
    if (const std::string why = server.start(); !why.empty()) {
        GTEST_SKIP() << "no display for the window test: " << why;
    }
    TempDir dir;
    const std::string script = dir.write("wait.txt", "wait 0.3\n");
    const HostRun run =
        runWindowWithin(server, {"window", "--script", script, "--close-at-end", "--jvm", "none"},
                        {"SDL_AUDIODRIVER=alsa", "ALSA_CARD=no_such_card", "AUDIODEV="}, 20);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(linesWith(run.err, "ALSA lib").empty()) << run.err;
    EXPECT_EQ(linesWith(run.err, "cannot open the sound device").size(), 1u) << run.err;
#endif
}

} // namespace
} // namespace host::test

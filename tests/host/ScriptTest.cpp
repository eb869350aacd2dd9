// `dairy run SCRIPT`: scripts are checked whole before anything runs, their input reaches the
// game in design points whatever the view's size, and a command that cannot be carried out stops
// the run naming its line.

#include "host/HostProcess.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace host::test {
namespace {

using testing_support::TempDir;

struct BadLine {
    const char* line;
    const char* message;
};

class BadScriptTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadScriptTest, IsRefusedWithItsLineNumberAndNothingRuns) {
    TempDir dir;
    // The bad line comes third, after two good ones and a comment.
    const std::string script =
        dir.write("script.txt",
                  std::string("# warm up\nwait 1\ntap 10 10\n") + GetParam().line + "\nwait 1\n");
    const std::string trace = dir / "trace.jsonl";

    const HostRun run = runHost({"run", script, "--trace", trace, "--jvm", "none"});

    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(script + ":4: " + GetParam().message), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the script was not run"), std::string::npos);
    // Refused before launch: no trace was even started, and no summary printed.
    EXPECT_FALSE(std::filesystem::exists(trace));
    EXPECT_EQ(run.out.find("summary"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptTest,
    ::testing::Values(
        BadLine{"tapp rect", "unknown command 'tapp'"}, BadLine{"wait", "wait needs 1 argument"},
        BadLine{"wait soon", "bad time 'soon'"}, BadLine{"wait -1", "bad time '-1'"},
        BadLine{"wait nan", "bad time 'nan'"}, BadLine{"tap 10 ten", "bad point '10 ten'"},
        BadLine{"tap 1 2 3", "tap takes at most 2 arguments"},
        BadLine{"press 1,x", "bad point '1,x'"},
        BadLine{"tap dialogue//home", "bad node path 'dialogue//home'"},
        BadLine{"move 10,10 5", "move with no finger down (press first)"},
        BadLine{"release", "release with no finger down (press first)"},
        BadLine{"drag a b 0", "bad number of moves '0'"},
        BadLine{"drag a b", "drag needs 3 arguments"}, BadLine{"key hyper", "unknown key 'hyper'"},
        BadLine{"background now", "background takes no arguments"},
        BadLine{"wait-scene 3D", "bad class name '3D'"},
        BadLine{"wait-scene MainMenu 0", "the limit of wait-scene must be more than 0"},
        BadLine{"java-send", "java-send needs the text to send"}));

TEST(Script, EveryBadLineIsReportedAndTheFingerIsFollowedAcrossLines) {
    TempDir dir;
    const std::string script = dir.write("s.txt", "press 10,10\n"
                                                  "tap 20 20\n" // finger still down
                                                  "release\n"
                                                  "release\n" // already up
                                                  "drag 1,1 2,2 3\n"
                                                  "move 5,5 1\n"); // up again after the drag
    const HostRun run = runHost({"run", script, "--jvm", "none"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(linesWith(run.err, script + ":").size(), 3u) << run.err;
    EXPECT_NE(run.err.find(":2: tap while the finger pressed at line 1 is still down"),
              std::string::npos);
    EXPECT_NE(run.err.find(":4: release with no finger down"), std::string::npos);
    EXPECT_NE(run.err.find(":6: move with no finger down"), std::string::npos);
}

// One line, as every other error: a script that cannot be read, or that is no regular file of
// at most 4 MiB (a device or a FIFO would be read without end, or wait for a writer).
TEST(Script, AnUnreadableScriptIsOneLineOfBadUsageSayingWhy) {
    TempDir dir;
    std::filesystem::create_directories(dir / "folder");
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string large =
        dir.write("large.txt", std::string(size_t{4} << 20, '#') + "\nwait 1\n");
    const std::string atTheLimit =
        dir.write("limit.txt", "wait 0.1\n" + std::string((size_t{4} << 20) - 9, '#'));
    const struct {
        std::string path;
        const char* why;
    } cases[] = {
        {dir / "missing.txt", "No such file or directory"},
        // A folder opens but cannot be read: not an empty script that runs nothing.
        {dir / "folder", "Is a directory"},
        {fifo, "it is a FIFO, not a regular file"},
        {"/dev/zero", "it is a device, not a regular file"},
        {large, "it holds 4194312 bytes, more than the 4194304 a script may hold"},
    };
    for (const auto& c : cases) {
        const HostRun run = runHost({"run", c.path, "--jvm", "none"});
        EXPECT_EQ(run.status, 2) << c.path;
        EXPECT_EQ(run.err, "dairy: cannot read the script " + c.path + ": " + c.why + "\n");
        EXPECT_EQ(run.out, "") << run.out;
    }
    EXPECT_EQ(runHost({"run", atTheLimit, "--jvm", "none"}).status, 0);
}

// A view of another size and shape than the design area: the host converts design points to
// the view's pixels, and the game (which traces touches in design points) gets the points back.
TEST(Script, TouchesAndKeysArriveInDesignPointsInOrderWithTheirFrames) {
    TempDir dir;
    const std::string script = dir.write("s.txt", "wait 0.5\n"
                                                  "tap 100 200  # a comment after a command\n"
                                                  "drag 10,600 910,40 3\n"
                                                  "press 480,320\n"
                                                  "move 490,330 2\n"
                                                  "release\n"
                                                  "key back\n"
                                                  "key backspace\n"
                                                  "key q\n");
    const std::string trace = dir / "t.jsonl";
    const HostRun run =
        runHost({"run", script, "--frame", "1280x720", "--trace", trace, "--jvm", "none"});
    ASSERT_EQ(run.status, 0) << run.err;

    struct Touch {
        const char* phase;
        double x, y;
        long long frame;
    };
    // 15 frames of waiting; a tap holds one frame; each move takes one.
    const std::vector<Touch> expected = {
        {"began", 100, 200, 15},    {"ended", 100, 200, 16},    {"began", 10, 600, 16},
        {"moved", 310, 413.33, 17}, {"moved", 610, 226.67, 18}, {"moved", 910, 40, 19},
        {"ended", 910, 40, 19},     {"began", 480, 320, 19},    {"moved", 485, 325, 20},
        {"moved", 490, 330, 21},    {"ended", 490, 330, 21},
    };
    const std::vector<TraceLine> all = readTrace(trace);
    const std::vector<TraceLine> touches = ofKind(all, "touch");
    ASSERT_EQ(touches.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(touches[i].text("phase"), expected[i].phase);
        EXPECT_NEAR(touches[i].number("x"), expected[i].x, 0.01);
        EXPECT_NEAR(touches[i].number("y"), expected[i].y, 0.01);
        EXPECT_EQ(touches[i].f, expected[i].frame);
        EXPECT_NEAR(touches[i].t, expected[i].frame / 30.0, 1e-3);
    }
    const std::vector<TraceLine> keys = ofKind(all, "key");
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].text("code"), "back");
    EXPECT_EQ(keys[1].text("code"), "backspace");
    EXPECT_EQ(keys[2].text("code"), "q");

    // Time and frames never go back, and the frame matches the time.
    for (size_t i = 1; i < all.size(); ++i) {
        EXPECT_GE(all[i].t, all[i - 1].t);
        EXPECT_GE(all[i].f, all[i - 1].f);
        EXPECT_NEAR(all[i].t, all[i].f / 30.0, 1e-3);
    }
}

TEST(Script, TheSameInputGivesTheSameTrace) {
    TempDir dir;
    const std::string script = dir.write("s.txt", "wait 1\ntap 480 320\ndrag 100,100 800,500 7\n"
                                                  "key back\nwait 2.5\n");
    // Without Java, and with the JVM the host finds by default.
    for (const std::vector<std::string>& jvm :
         {std::vector<std::string>{"--jvm", "none"}, std::vector<std::string>{}}) {
        SCOPED_TRACE(jvm.empty() ? "default JVM" : "no JVM");
        auto args = [&](const std::string& trace) {
            std::vector<std::string> out = {"run", script, "--trace", trace};
            out.insert(out.end(), jvm.begin(), jvm.end());
            return out;
        };
        const HostRun first = runHost(args(dir / "a.jsonl"));
        const HostRun second = runHost(args(dir / "b.jsonl"));
        ASSERT_EQ(first.status, 0) << first.err;
        ASSERT_EQ(second.status, 0) << second.err;
        const std::string a = testing_support::readFile(dir / "a.jsonl");
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, testing_support::readFile(dir / "b.jsonl"));
    }
}

struct FailingCommand {
    const char* line;
    const char* message;
};

class FailingCommandTest : public ::testing::TestWithParam<FailingCommand> {};

TEST_P(FailingCommandTest, StopsTheRunNamingItsLine) {
    TempDir dir;
    const std::string script =
        dir.write("s.txt", std::string("wait 0.1\n") + GetParam().line + "\ntap 480 320\n");
    const std::string trace = dir / "t.jsonl";
    const HostRun run = runHost({"run", script, "--trace", trace, "--jvm", "none"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(script + ":2: " + GetParam().message), std::string::npos) << run.err;
    // Nothing after the failing line ran.
    EXPECT_TRUE(ofKind(readTrace(trace), "touch").empty());
    EXPECT_NE(run.out.find("summary"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FailingCommandTest,
    ::testing::Values(
        FailingCommand{"wait-scene Nowhere 2",
                       "wait-scene Nowhere: not reached within 2 s of game time (on screen: "},
        FailingCommand{"tap no_such_node", "tap no_such_node: no node 'no_such_node' in the "
                                           "running scene"},
        FailingCommand{"drag 1,1 no/such 4", "drag 1,1 no/such 4: no node 'no/such'"}));

// A finger cannot reach what lies off the screen: the last scene's dialogue buttons wait there
// until the truck has left.
TEST(Script, ANodeOffTheScreenCannotBeTouched) {
    TempDir dir;
    const std::string script = dir.write("s.txt", "wait 0.5\ntap dialogue/home\ntap 480 320\n");
    const std::string trace = dir / "t.jsonl";
    const HostRun run = runHost(
        {"run", script, "--scene", "GamePlaySceneSixteen", "--trace", trace, "--jvm", "none"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find(script + ":2: tap dialogue/home: node 'dialogue/home' is off the screen"),
        std::string::npos)
        << run.err;
    EXPECT_TRUE(ofKind(readTrace(trace), "touch").empty());
}

// A node coming in over the edge of the screen is touched on its part that is already in, as a
// finger would: the jar of GamePlaySceneEight slides in from the left from 5 s on, its centre
// still off the screen at 5.2 s; at 5.1 s nothing of it is in yet.
TEST(Script, ANodePartlyOnTheScreenIsTouchedOnItsVisiblePart) {
    TempDir dir;
    const std::string trace = dir / "t.jsonl";
    const std::string partly = dir.write("partly.txt", "wait 5.2\ntap jar\n");
    const HostRun tapped = runHost(
        {"run", partly, "--scene", "GamePlaySceneEight", "--trace", trace, "--jvm", "none"});
    ASSERT_EQ(tapped.status, 0) << tapped.err;
    const std::vector<TraceLine> touches = ofKind(readTrace(trace), "touch");
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].text("phase"), "began");
    EXPECT_GT(touches[0].number("x"), 0);
    EXPECT_LT(touches[0].number("x"), 60) << "the jar's visible part is its right end";
    EXPECT_DOUBLE_EQ(touches[0].number("y"), 440);

    const std::string before = dir.write("before.txt", "wait 5.1\ntap jar\n");
    const HostRun refused =
        runHost({"run", before, "--scene", "GamePlaySceneEight", "--jvm", "none"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(
        refused.err.find(before + ":2: tap jar: node 'jar' is off the screen, at (-65.6, 440)"),
        std::string::npos)
        << refused.err;
}

// As on a phone: in the background the frame loop stands still and the app gets no input; a
// finger that is down when the app leaves is cancelled.
TEST(Script, TheBackgroundStopsTheClockAndTakesNoInput) {
    TempDir dir;
    const std::string script = dir.write("s.txt", "wait 1\n"
                                                  "press 100,100\n"
                                                  "background\n"
                                                  "wait 2\n"
                                                  "release\n"
                                                  "tap 5 5\n"
                                                  "key back\n"
                                                  "foreground\n"
                                                  "wait 1\n"
                                                  "tap 6 6\n");
    const std::string trace = dir / "t.jsonl";
    const HostRun run = runHost({"run", script, "--trace", trace, "--jvm", "none"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TraceLine> all = readTrace(trace);
    const std::vector<TraceLine> touches = ofKind(all, "touch");
    ASSERT_EQ(touches.size(), 4u);
    EXPECT_EQ(touches[0].text("phase"), "began");
    EXPECT_EQ(touches[1].text("phase"), "cancelled");
    EXPECT_NEAR(touches[1].t, 1.0, 1e-3);
    // The two seconds in the background did not count.
    EXPECT_EQ(touches[2].text("phase"), "began");
    EXPECT_NEAR(touches[2].number("x"), 6, 0.01);
    EXPECT_NEAR(touches[2].t, 2.0, 1e-3);
    EXPECT_TRUE(ofKind(all, "key").empty());
    EXPECT_EQ(linesWith(run.err, "input dropped: the app is in the background").size(), 3u)
        << run.err;
    EXPECT_NE(run.out.find("game time:          2.0 s (61 frames)"), std::string::npos) << run.out;
}

} // namespace
} // namespace host::test

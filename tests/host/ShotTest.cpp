// `dairy shot`: frames of the autoplay or of a script rendered headless to PNG files, named and
// sized as asked.

#include "engine/content/PngImage.h"
#include "host/HostProcess.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host::test {
namespace {

using testing_support::TempDir;

// Several moments, given in any order, make one file each, named by its moment. What the
// frames show is checked against the golden screenshots (GoldenShotTest.cpp).
TEST(ShotCommand, SeveralMomentsInAnyOrderWriteAFileEachNamedByItsMoment) {
    TempDir dir;
    // With several moments this path is only a pattern: each moment goes in before the extension,
    // so 4.5 turns s.png into s-4.5s.png, and nothing is written under the plain name.
    const std::string out = dir / "s.png";
    const HostRun run =
        runHost({"shot", "--out", out, "--at", "8", "--at", "2", "--at", "4.5", "--jvm", "none"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesWith(run.out, "shot: ").size(), 3u) << run.out;
    EXPECT_FALSE(std::filesystem::exists(out)) << "several moments make several files";
    EXPECT_NE(run.out.find("summary"), std::string::npos);
    // A whole number of seconds is named without decimals, 8 giving s-8s.png. With no --frame
    // given, each picture has the default 960x640.
    for (const char* name : {"s-2s.png", "s-4.5s.png", "s-8s.png"}) {
        const std::optional<engine::Size> size = engine::readPngSize(dir / name);
        // Must stop the test here, as the optional is dereferenced on the next lines.
        ASSERT_TRUE(size) << name;
        EXPECT_EQ(size->width, 960) << name;
        EXPECT_EQ(size->height, 640) << name;
    }
}

TEST(ShotCommand, OneMomentWritesTheFileNamedAndNoneShootsTheEndOfTheRun) {
    TempDir dir;
    // Nothing in this script touches the screen, so without --at there is no last touch to take
    // the moment from, and the shot falls at the end of the run.
    const std::string script = dir.write("menu.txt", "wait-scene MainMenu\nwait 0.5\n");
    for (const bool withMoment : {true, false}) {
        SCOPED_TRACE(withMoment ? "--at 1" : "at the end");
        // The two passes share one folder, so each needs its own name: otherwise the file left by
        // the first would satisfy the existence check of the second.
        const std::string out = dir / (withMoment ? "one.png" : "end.png");
        std::vector<std::string> args = {"shot", "--out", out, "--script", script, "--jvm", "none"};
        if (withMoment) {
            args.insert(args.end(), {"--at", "1"});
        }
        const HostRun run = runHost(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(linesWith(run.out, "shot: " + out).size(), 1u) << run.out;
        // Comes before the size is read, because the optional below is dereferenced unchecked.
        ASSERT_TRUE(std::filesystem::exists(out));
        EXPECT_EQ(engine::readPngSize(out)->width, 960.0f);
        if (withMoment) {
            // The run stops after its last shot, long before the script's end.
            EXPECT_EQ(linesWith(run.out, "scenes played:      1 (Splash)").size(), 1u) << run.out;
        }
    }
}

TEST(ShotCommand, TheFrameOptionSizesTheShot) {
    TempDir dir;
    const std::string out = dir / "small.png";
    const HostRun run =
        runHost({"shot", "--out", out, "--at", "0.5", "--frame", "480x320", "--jvm", "none"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::optional<engine::Size> size = engine::readPngSize(out);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 480);
    EXPECT_EQ(size->height, 320);
}

TEST(ShotCommand, BadRequestsAreRefusedNamingTheCause) {
    TempDir dir;
    const std::string out = dir / "x.png";
    // Status 2 stands for a request refused as bad usage, 1 for a run that started but could not
    // deliver every shot. The text in says has to be found in exactly one line of the error
    // output.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    // File names carry a rounded moment, so 2 and 2.0001 would collide, and the request is refused
    // rather than one shot overwriting the other.
    const std::vector<Case> cases = {
        {{"shot"}, 2, "shot needs --out"},
        {{"shot", "--out", dir / "x.jpg"}, 2, "must end in .png"},
        {{"shot", "--out", out, "--at", "-1"}, 2, "--at: '-1' is not seconds"},
        {{"shot", "--out", out, "--at", "soon"}, 2, "--at: 'soon' is not"},
        {{"shot", "--out", out, "--at", "2", "--at", "2.0001"}, 2, "give the same file"},
        {{"shot", "--out", dir / "no/such/x.png", "--at", "1"}, 2, "does not exist"},
        {{"play", "--at", "1"}, 2, "--at is an option of shot"},
        {{"play", "--out", out}, 2, "--out is an option of shot"},
        {{"play", "--script", out}, 2, "--script is an option of shot and window"},
        {{"window", "--close-at-end"}, 2, "--close-at-end requires --script"},
        {{"window", "--record", out, "--script", out}, 2, "--script excludes --record"},
        {{"shot", "--record", out}, 2, "--record is an option of play and window"},
        // Past the end of the run: the shots before it are written, the missing one named.
        {{"shot", "--out", out, "--at", "3", "--at", "900"}, 1, "no shot at 900 s"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        // Added to each case, so even the bare "shot" has three words, and its label below reads
        // "shot --jvm none".
        args.insert(args.end(), {"--jvm", "none"});
        const HostRun run = runHost(args);
        // Only the first three words make the label, so cases that differ in a later --at share
        // it; the error output printed on failure tells them apart.
        SCOPED_TRACE(args[0] + " " + (args.size() > 2 ? args[1] + " " + args[2] : ""));
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(linesWith(run.err, c.says).size(), 1u) << run.err;
    }
    // Left by the last case alone: its shot at 3 s is kept although the run ends before 900 s and
    // the command fails.
    EXPECT_TRUE(std::filesystem::exists(dir / "x-3s.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x-900s.png"));
}

} // namespace
} // namespace host::test

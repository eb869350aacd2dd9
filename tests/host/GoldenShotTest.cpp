// Every screen as the player sees it at the moments that matter, rendered headless by
// `dairy shot` and compared pixel for pixel with the pictures in tests/golden/. A change of
// layout, art or drawing shows there as a failing moment with the new picture and its
// differences beside the build; an intended change is renewed with tools/renew-goldens.sh.

#include "engine/content/PngImage.h"
#include "host/HostProcess.h"
#include "support/engine/GoldenImage.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace host::test {
namespace {

using testing_support::TempDir;

// A moment of the autoplay, by its frame.
struct Moment {
    std::string name;
    long long frame;
};

// The moments, found in a trace of the autoplay: the splash screen with its bar half full; the
// main menu settled; each gameplay scene once its intro has armed the first step (its first
// touch's frame, drawn before the touch) and once done (its last touch's frame: the shown next
// indicator, or the last scene's end dialogue); the loading overlay halfway through; the fade
// from the menu to the first scene. Screens are shot on their first visit.
std::vector<Moment> autoplayMoments(const std::vector<TraceLine>& trace) {
    std::vector<Moment> out = {{"Splash-bar-half-full", 60}};
    std::set<std::string> visited; // a screen the autoplay comes back to is shot once
    std::string screen;
    long long first = 0;
    long long last = 0;
    const auto endScreen = [&] {
        if (first == 0 || !visited.insert(screen).second) {
            return;
        }
        if (screen == "MainMenu") {
            out.push_back({"MainMenu", first});
            return;
        }
        out.push_back({screen + "-intro-done", first});
        out.push_back(
            {screen + (screen == "GamePlaySceneSixteen" ? "-end-dialogue" : "-done"), last});
        if (screen == "GamePlaySceneThree") {
            out.push_back({"GamePlaySceneLoading-half-way", last + 90});
        }
    };
    for (const TraceLine& line : trace) {
        if (line.ev == "scene") {
            endScreen();
            screen = line.text("name");
            if (screen == "GamePlaySceneThree" && !visited.count(screen)) {
                // The incoming scene enters at the fade's midpoint: 4 frames before, the veil
                // over the menu is at about half its darkness.
                out.push_back({"MainMenu-fading-out", line.f - 4});
            }
            first = last = 0;
        } else if (line.ev == "touch" && line.text("phase") == "began") {
            last = line.f;
            if (first == 0) {
                first = line.f;
            }
        }
    }
    endScreen();
    return out;
}

// The frame's time as `--at` takes it, and the file name `dairy shot` gives it beside `out`.
std::string seconds(long long frame) {
    char buffer[32];
    // Down to the millisecond: the shot is of the first frame at or after its time.
    std::snprintf(buffer, sizeof buffer, "%.3f",
                  std::floor(static_cast<double>(frame) * 1000 / 30) / 1000);
    return buffer;
}
std::string shotFile(const TempDir& dir, long long frame) {
    std::string text = seconds(frame);
    while (text.back() == '0') {
        text.pop_back();
    }
    if (text.back() == '.') {
        text.pop_back();
    }
    return dir / ("a-" + text + "s.png");
}

// A scripted run's last frame: the moments the autoplay never reaches.
struct ScriptedMoment {
    const char* name;
    const char* script;
};
const ScriptedMoment kScripted[] = {
    {"MainMenu-exit-dialog-open", "wait-scene MainMenu\nwait 1\nkey back\nwait 1\n"},
    {"MainMenu-privacy-panel-open", "wait-scene MainMenu\nwait 1\ntap privacyBtn\nwait 1\n"},
    {"GamePlaySceneThree-exit-dialog-open",
     "wait-scene MainMenu\nwait 1\ntap play\nwait-scene GamePlaySceneThree\nwait 1\n"
     "key back\nwait 1\n"},
};

void expectGolden(const std::string& file, const std::string& name) {
    std::string error;
    const std::optional<engine::Image> shot = engine::decodePng(file, &error);
    ASSERT_TRUE(shot) << name << ": " << error;
    const std::string difference = testing_support::compareWithGolden(*shot, name);
    if (!difference.empty()) {
        ADD_FAILURE() << difference;
    }
}

TEST(GoldenShots, EveryScreenLooksAsItsGoldenAtTheMomentsThatMatter) {
#if !defined(__x86_64__)
    // pixman picks its compositing paths for the processor it runs on (SSE2 here, NEON or plain
    // C elsewhere), and they round a few pixels differently; the goldens are x86-64's. The game's
    // trace, which the cross builds compare, is the same on every processor.
    GTEST_SKIP() << "the goldens are x86-64's pictures; pixman rounds differently on this "
                    "processor";
#endif
    TempDir dir;
    const std::string tracePath = dir / "t.jsonl";
    const HostRun play = runHost({"play", "--trace", tracePath, "--jvm", "none"});
    ASSERT_EQ(play.status, 0) << play.err;
    const std::vector<Moment> moments = autoplayMoments(readTrace(tracePath));
    // The splash screen, the menu, its fade, two of each of the thirteen scenes, the loading
    // overlay.
    ASSERT_EQ(moments.size(), 3u + 2 * 13 + 1);

    std::vector<std::string> args = {"shot", "--out", dir / "a.png", "--jvm", "none"};
    for (const Moment& moment : moments) {
        args.insert(args.end(), {"--at", seconds(moment.frame)});
    }
    const HostRun shots = runHost(args);
    ASSERT_EQ(shots.status, 0) << shots.err;

    std::set<std::string> names;
    for (const Moment& moment : moments) {
        expectGolden(shotFile(dir, moment.frame), moment.name);
        names.insert(moment.name);
    }
    for (const ScriptedMoment& moment : kScripted) {
        const std::string out = dir / (std::string(moment.name) + ".png");
        const HostRun run =
            runHost({"shot", "--out", out, "--script",
                     dir.write(std::string(moment.name) + ".txt", moment.script), "--jvm", "none"});
        ASSERT_EQ(run.status, 0) << moment.name << ": " << run.err;
        expectGolden(out, moment.name);
        names.insert(moment.name);
    }

    if (testing_support::renewingGoldens()) {
        return;
    }
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(DAIRY_SOURCE_DIR) / "tests" / "golden")) {
        EXPECT_TRUE(names.count(entry.path().stem().string()))
            << entry.path() << " is the golden of no moment: remove it";
    }
}

} // namespace
} // namespace host::test

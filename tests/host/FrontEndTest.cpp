// Scripts through the front end: launch, splash screen, main menu, the first scene and back.
// Until the front end is built the game's first screen is an empty stand-in, and these tests
// skip; from the day the splash screen runs at launch they hold.

#include "engine/storage/SettingsStore.h"
#include "host/HostProcess.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

namespace host::test {
namespace {

using testing_support::TempDir;

// The requests lambda compares this with the whole "json" text of a message, so key order and
// spacing count here, unlike in matches(), which accepts a part.
constexpr const char* kBannerRequest =
    R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})";

// An event the trace must hold: its kind and, when given, one field's text (for a "json" field,
// a part of it).
struct Expected {
    // The kind is compared in full. With no field given, the first event of that kind matches,
    // whatever else it carries.
    const char* ev;
    const char* field = nullptr;
    // Must be set whenever field is: matches() hands it to string functions, which do not take a
    // null pointer.
    const char* value = nullptr;
};

bool matches(const TraceLine& line, const Expected& expected) {
    if (line.ev != expected.ev) {
        return false;
    }
    if (!expected.field) {
        return true;
    }
    // An absent or non-string field reads as "", so it cannot match a non-empty value.
    const std::string text = line.text(expected.field);
    // A message's text carries its parameters too, so a part is enough: "hideAd" matches any
    // message containing it. Other fields, such as a scene's name, must be equal, or a longer name
    // would pass for a shorter one.
    return std::string(expected.field) == "json" ? text.find(expected.value) != std::string::npos
                                                 : text == expected.value;
}

// The expected events appear in the trace in this order (other events may come between).
void expectInOrder(const std::vector<TraceLine>& trace, const std::vector<Expected>& expected) {
    // The search position is kept across the expected events and never moves back, which is what
    // makes this a check of order and not just of presence.
    size_t at = 0;
    for (const Expected& event : expected) {
        while (at < trace.size() && !matches(trace[at], event)) {
            ++at;
        }
        // The assertion leaves only this helper, at the first event that is missing; the calling
        // test goes on with its own checks.
        ASSERT_LT(at, trace.size())
            << "not found in order: " << event.ev << " " << (event.value ? event.value : "");
        // Steps past the matched line so that it serves one expectation only: two "began" touches
        // in the list need two such lines in the trace.
        ++at;
    }
}

TEST(FrontEnd, AScriptIntoTheFirstSceneAndBackHomeGivesItsEventsInOrder) {
    TempDir dir;
    const std::string script = dir.write("front.txt", "wait-scene MainMenu\n"
                                                      "tap play\n"
                                                      "wait-scene GamePlaySceneThree\n"
                                                      "# the home button\n"
                                                      "tap 33 595.45\n"
                                                      "wait-scene MainMenu\n");
    const std::string trace = dir / "t.jsonl";
    const HostRun run = runHost({"run", script, "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.err;

    // The first pattern closes the brace right after the method name, so it stands for a request
    // without parameters. It does not match kBannerRequest, where a comma follows the name.
    expectInOrder(readTrace(trace), {
                                        {"java-out", "json", "\"loadAdMobBanner\"}"},
                                        {"scene", "name", "Splash"},
                                        {"scene", "name", "MainMenu"},
                                        {"music", "path", "sounds/bg.mp3"},
                                        {"store", "key", "bannerAllowed"},
                                        {"java-out", "json", "hideAd"},
                                        {"touch", "phase", "began"},
                                        {"effect", "path", "sounds/playBtn.mp3"},
                                        {"effect", "path", "sounds/letsPlay.mp3"},
                                        {"scene", "name", "GamePlaySceneThree"},
                                        {"java-out", "json", "loadAdMobInterstitial"},
                                        {"touch", "phase", "began"},
                                        {"effect", "path", "sounds/selection.mp3"},
                                        {"scene", "name", "MainMenu"},
                                    });
    // The summary counts visits, not distinct screens: MainMenu is entered twice, so three
    // different screens make 4.
    EXPECT_NE(run.out.find("scenes played:      4 (Splash, MainMenu, GamePlaySceneThree, "
                           "MainMenu)"),
              std::string::npos)
        << run.out;
}

TEST(FrontEnd, WithDataTheSecondLaunchSeesBannersAllowedAndRequestsOne) {
    TempDir dir;
    const std::string data = dir / "data";
    const std::string first = dir / "first.jsonl";
    const std::string second = dir / "second.jsonl";
    const std::string script = dir.write("menu.txt", "wait-scene MainMenu\n");

    // Both launches share one data folder but write separate traces. Their order matters, as the
    // second depends on what the first stored.
    ASSERT_EQ(runHost({"run", script, "--data", data, "--trace", first}).status, 0);
    ASSERT_EQ(runHost({"run", script, "--data", data, "--trace", second}).status, 0);

    auto requests = [](const std::string& path) {
        size_t n = 0;
        for (const TraceLine& line : ofKind(readTrace(path), "java-out")) {
            // The comparison adds 1 for an exact match and 0 otherwise.
            n += line.text("json") == kBannerRequest;
        }
        return n;
    };
    // The first launch found no "bannerAllowed"; the main menu stored it for the next.
    EXPECT_EQ(requests(first), 0u);
    EXPECT_EQ(requests(second), 1u);
}

TEST(FrontEnd, TheExitDialogsYesEndsTheHostWithStatusZeroAndTheSettingsKept) {
    TempDir dir;
    const std::string data = dir / "data";
    const std::string trace = dir / "t.jsonl";
    const std::string script = dir.write("exit.txt", "wait-scene MainMenu\n"
                                                     "tap play\n"
                                                     "wait-scene GamePlaySceneThree\n"
                                                     "key back\n"
                                                     "wait 2\n"
                                                     "tap yes\n"
                                                     "# never reached: the game has ended\n"
                                                     "wait-scene Nowhere 1\n");
    const HostRun run = runHost({"run", script, "--data", data, "--trace", trace});
    EXPECT_EQ(run.status, 0) << run.err;
    // Status 0 alone could also come from a script that ran to its end, so the message is checked
    // to tell the two apart.
    EXPECT_NE(run.out.find("the game ended the process with status 0"), std::string::npos)
        << run.out;
    // Only the script's last line, after the tap on yes, names this scene; its absence from the
    // errors is the sign that the script was not carried on that far.
    EXPECT_EQ(run.err.find("Nowhere"), std::string::npos) << run.err;

    const std::vector<TraceLine> lines = readTrace(trace);
    // Calling back() on an empty vector is undefined, so the test stops here if there is no trace.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().ev, "exit");
    EXPECT_EQ(lines.back().number("status"), 0);

    // A store of the test's own, opened once the host process has ended, so the values read here
    // come from the data folder and not from the host's memory.
    engine::SettingsStore store;
    ASSERT_TRUE(store.open(data));
    EXPECT_TRUE(store.getBool("statusExit"));
    EXPECT_TRUE(store.getBool("bannerAllowed"));
    store.close();
}

} // namespace
} // namespace host::test

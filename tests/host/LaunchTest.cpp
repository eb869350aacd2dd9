// The host's launch: options, the Java side with and without a JDK, the data folder.

#include "engine/storage/SettingsStore.h"
#include "host/HostProcess.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace host::test {
namespace {

using testing_support::TempDir;

// The launch tests use this both ways: without a JDK it must be on exactly one line of standard
// error, with a JDK on none. If the host's wording changes, the count fails, but the check for its
// absence would go on passing unnoticed.
constexpr const char* kNoJdk = "no JDK found: running without the Java side";
// Serves both as the text a script sends and as the text expected in the trace, compared character
// for character, so spacing and key order matter. Its bundleid of 10 is what ends up stored as
// `video10Viewed`.
constexpr const char* kVideoViewed =
    R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"10"}})";

// One refused command line. The message is looked for as a substring of standard error, so a row
// may give only its beginning, as in "--frame: '0x640' is not".
struct BadArguments {
    std::vector<std::string> arguments;
    const char* message;
};

class BadUsageTest : public ::testing::TestWithParam<BadArguments> {};

TEST_P(BadUsageTest, ExitsWithTwoNamingTheArgument) {
    // Every row runs without the Java side, so no row depends on a JDK. The row's own words come
    // after these two, so `plya` is run as `--jvm none plya` and the command has to be recognised
    // behind an option.
    std::vector<std::string> arguments = {"--jvm", "none"};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const HostRun run = runHost(arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
    // One line, not the whole usage.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // A right message is not enough: a host that complained and still went on to print a summary
    // would fail here.
    EXPECT_EQ(run.out.find("summary"), std::string::npos);
}

// The help names every command and option, and asking for it is no error; so is the version.
TEST(Launch, HelpAndVersionGoToStandardOutputWithStatusZero) {
    const char* const commands[] = {"play", "run", "shot", "window", "monkey", "screens"};
    const char* const options[] = {"--frame",  "--assets",       "--data",   "--scene", "--trace",
                                   "--log",    "--measure",      "--jvm",    "--out",   "--at",
                                   "--script", "--close-at-end", "--events", "--seed"};
    for (const char* ask : {"--help", "-h", "help"}) {
        const HostRun run = runHost({ask});
        EXPECT_EQ(run.status, 0) << ask;
        EXPECT_EQ(run.err, "") << ask;
        for (const char* command : commands) {
            // The line breaks on both sides ask for the command alone on its own line; the word
            // "run" inside a sentence of the help does not count.
            EXPECT_NE(run.out.find(std::string("\n") + command + "\n"), std::string::npos)
                << ask << " does not name " << command << ":\n"
                << run.out;
        }
        for (const char* option : options) {
            // The spaces make the option a whole word: one at the very start of a line, or
            // followed by a comma or a line break, is not found.
            EXPECT_NE(run.out.find(std::string(" ") + option + " "), std::string::npos)
                << ask << " does not name " << option << ":\n"
                << run.out;
        }
    }
    // Help asked of one command is narrowed to it: `shot` shows its own --out together with the
    // value it takes, but not --events, which belongs to `monkey`.
    const HostRun shot = runHost({"shot", "--help"});
    EXPECT_EQ(shot.status, 0);
    EXPECT_NE(shot.out.find("--out FILE.png"), std::string::npos) << shot.out;
    EXPECT_EQ(shot.out.find("--events"), std::string::npos) << shot.out;

    const HostRun version = runHost({"--version"});
    EXPECT_EQ(version.status, 0);
    // With a start position of 0, rfind can match only at the very beginning, so this is a "starts
    // with" test; text that merely contains the word gives npos and fails.
    EXPECT_EQ(version.out.rfind("dairy ", 0), 0u) << version.out;
    EXPECT_EQ(std::count(version.out.begin(), version.out.end(), '\n'), 1) << version.out;
    // The same line wherever --version stands, alone or among other arguments.
    for (const std::vector<std::string>& among : {std::vector<std::string>{"--log", "--version"},
                                                  {"play", "--version"},
                                                  {"--version", "--frame", "960x640"}}) {
        // Comparing with the whole output of the plain call also shows that `play --version`
        // prints nothing of a game played on the way.
        const HostRun also = runHost(among);
        EXPECT_EQ(also.status, 0) << among.front();
        EXPECT_EQ(also.out, version.out) << among.front();
    }
}

// The rows cover words refused as such, values missing or malformed, and well-formed values that
// turn out unusable, such as a folder that is not there; all end in the same status 2. The suite
// is instantiated twice, so the two prefixes must differ to keep the test names apart.
INSTANTIATE_TEST_SUITE_P(
    Arguments, BadUsageTest,
    ::testing::Values(
        BadArguments{{"plya"}, "unknown command 'plya'"},
        BadArguments{{"play", "--fast"}, "unknown option '--fast'"},
        BadArguments{{"play", "extra"}, "unexpected argument 'extra'"},
        BadArguments{{"run"}, "run needs a script file"},
        BadArguments{{"run", "--log"}, "run needs a script file"},
        BadArguments{{"--data", "--log"}, "--data: '--log' is an option, not a value"},
        BadArguments{{"--frame", "960"}, "--frame: '960' is not WIDTHxHEIGHT"},
        BadArguments{{"--frame", "0x640"}, "--frame: '0x640' is not"},
        BadArguments{{"--frame", "960x640x2"}, "--frame: '960x640x2' is not"},
        BadArguments{{"--trace"}, "--trace: 1 required FILE missing"},
        BadArguments{{"--scene", "NoSuchScreen"}, "--scene NoSuchScreen: the host cannot start"},
        BadArguments{{"--assets", "/no/such/folder"}, "the asset folder /no/such/folder"},
        BadArguments{{"--trace", "/no/such/folder/t.jsonl"},
                     "cannot write the trace file /no/such/folder/t.jsonl"}));

// `dairy monkey`'s own arguments.
INSTANTIATE_TEST_SUITE_P(
    MonkeyArguments, BadUsageTest,
    ::testing::Values(
        BadArguments{{"monkey"}, "monkey needs --events N"},
        BadArguments{{"monkey", "--seed", "4"}, "monkey needs --events N"},
        BadArguments{{"monkey", "--events"}, "--events: 1 required N missing"},
        BadArguments{{"monkey", "--events", "0"}, "--events: '0' is not a whole number"},
        BadArguments{{"monkey", "--events", "-5"}, "--events: '-5' is not"},
        BadArguments{{"monkey", "--events", "lots"}, "--events: 'lots' is not"},
        BadArguments{{"monkey", "--events", "12k"}, "--events: '12k' is not"},
        BadArguments{{"monkey", "--events", "99999999999999999999"},
                     "--events: '99999999999999999999' is not"},
        BadArguments{{"monkey", "--events", "10", "--seed", "x"},
                     "--seed: 'x' is not a whole number"},
        BadArguments{{"monkey", "--events", "10", "--seed", "-1"}, "--seed: '-1' is not"},
        BadArguments{{"monkey", "--events", "10", "--seed", "18446744073709551616"},
                     "--seed: '18446744073709551616' is not"},
        BadArguments{{"monkey", "--events", "10", "--seed"}, "--seed: 1 required S missing"},
        BadArguments{{"play", "--events", "10"}, "--events is an option of monkey"},
        BadArguments{{"--seed", "3"}, "--seed is an option of monkey"}));

// No JDK, simulated three ways: asked for none, or the environment pointing the automatic search
// at a library that is not there, or at one that is no JVM (in a sanitizer build, whatever that
// leaves behind fails the exit status). A library named with --jvm must load (BadJvmTest).
struct NoJdk {
    // Added at the end of the `run` command line; empty when the case is made by the environment
    // alone.
    std::vector<std::string> arguments;
    // Entries of the form NAME=value, given to the host's process.
    std::vector<std::string> environment;
};

class WithoutJdkTest : public ::testing::TestWithParam<NoJdk> {};

TEST_P(WithoutJdkTest, TheHostSaysSoOnceAndRunsDroppingMessagesToJava) {
    TempDir dir;
    // The message is sent one second into the run, with another second after it, so the host has
    // to carry on past the line it skips.
    const std::string script =
        dir.write("s.txt", std::string("wait 1\njava-send ") + kVideoViewed + "\nwait 1\n");
    const std::string trace = dir / "t.jsonl";
    std::vector<std::string> arguments = {"run", script, "--trace", trace};
    arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
    const HostRun run = runHost(arguments, GetParam().environment);
    // Running without Java is a supported mode and not an error, hence status 0 even though
    // standard error has something to say.
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesWith(run.err, kNoJdk).size(), 1u) << run.err;
    EXPECT_EQ(linesWith(run.err, "java-send").size(), 1u);
    EXPECT_NE(run.err.find("skipped: running without the Java side"), std::string::npos);

    const std::vector<TraceLine> lines = readTrace(trace);
    // Neither direction leaves a trace: the game's own requests are not recorded as sent, and the
    // script's message does not reach the game by some other way.
    EXPECT_TRUE(ofKind(lines, "java-out").empty());
    EXPECT_TRUE(ofKind(lines, "java-in").empty());
    // The launch's banner request was dropped with one log line.
    size_t dropped = 0;
    // Each comparison adds 1 or 0, so this counts matching log lines. The odd spelling has to
    // match the logged text letter for letter; corrected only here, the count would be 0.
    for (const TraceLine& line : ofKind(lines, "log")) {
        dropped += line.text("text").find("RecieveCppMessage") != std::string::npos;
    }
    EXPECT_EQ(dropped, 1u);
    // The script's two waits of one second end while the first scene is still on.
    EXPECT_EQ(ofKind(lines, "scene").size(), 1u);
    EXPECT_NE(run.out.find("messages to Java:   0"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Jvm, WithoutJdkTest,
                         ::testing::Values(NoJdk{{"--jvm", "none"}, {}},
                                           NoJdk{{},
                                                 {"DAIRY_JVM=/no/such/jdk/lib/server/libjvm.so"}},
                                           NoJdk{{}, {"DAIRY_JVM=libm.so.6"}}));

TEST(Launch, WithTheJdkTheStandInTalksToTheGameBothWays) {
    TempDir dir;
    const std::string script =
        dir.write("s.txt", std::string("wait 0.5\njava-send ") + kVideoViewed +
                               "\njava-send not json\nwait 0.5\n");
    const std::string trace = dir / "t.jsonl";
    // No --jvm is given, so the host looks for a JDK by itself; on a machine without one this test
    // fails at the check for the no-JDK notice.
    const HostRun run = runHost({"run", script, "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find(kNoJdk), std::string::npos) << run.err;

    const std::vector<TraceLine> lines = readTrace(trace);
    const std::vector<TraceLine> out = ofKind(lines, "java-out");
    // Stops the test here if nothing was sent, since front() of an empty vector is undefined.
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.front().text("json"), R"({"calling_method_name":"loadAdMobBanner"})");
    EXPECT_EQ(out.front().f, 0);

    // Both lines reached the game through Java's CPPNativeCallHandler, as sent, in the frame of
    // their line; the first took effect at once.
    const std::vector<TraceLine> in = ofKind(lines, "java-in");
    // Has to be an ASSERT: the lines below index both entries. The text that is not JSON counts as
    // a delivered message too.
    ASSERT_EQ(in.size(), 2u);
    EXPECT_EQ(in[0].text("json"), kVideoViewed);
    EXPECT_EQ(in[1].text("json"), "not json");
    // The script waits 0.5 s before sending, and 15 frames in half a second means the game runs at
    // 30 frames a second. A change of frame rate changes this number and the one in the store
    // check below.
    EXPECT_EQ(in[0].f, 15);
    bool stored = false;
    // Other settings are stored during the run as well, so one line matching in key, type, value
    // and frame is enough.
    for (const TraceLine& line : ofKind(lines, "store")) {
        stored = stored || (line.text("key") == "video10Viewed" && line.flag("value") &&
                            line.f == 15 && line.text("type") == "bool");
    }
    EXPECT_TRUE(stored);
    // The game reports the text it cannot parse and goes on: the exit status above is still 0, and
    // the summary below counts both messages.
    EXPECT_NE(run.err.find("error: on line 1:"), std::string::npos) << run.err;
    EXPECT_NE(run.out.find("messages from Java: 2"), std::string::npos) << run.out;
}

// The stand-in's answers are delivered once a frame, after the tick: both answers to the video
// request come in the frame the game asked in, and only then.
TEST(Launch, WithTheJdkTheStandInsAnswersComeInTheFrameOfTheirRequest) {
    TempDir dir;
    const std::string trace = dir / "t.jsonl";
    const HostRun run = runHost({"play", "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<TraceLine> lines = readTrace(trace);
    // Frames count from 0, so -1 can stand for "never asked" and the check below accepts 0.
    long long asked = -1;
    for (const TraceLine& line : ofKind(lines, "java-out")) {
        if (line.text("json") == R"({"calling_method_name":"callUnityAd10"})") {
            asked = line.f;
        }
    }
    ASSERT_GE(asked, 0) << "the autoplay asks for the video once";
    std::vector<std::string> answers;
    for (const TraceLine& line : ofKind(lines, "java-in")) {
        // Holds for every message from Java in the whole playthrough, so an answer arriving a
        // frame late, or one to some other request, fails.
        EXPECT_EQ(line.f, asked) << line.text("json");
        answers.push_back(line.text("json"));
    }
    // Order and number both count: bundleid 0 first, then 10. The extra parentheses around the
    // vector keep the macro from taking the commas in its braces as argument separators.
    EXPECT_EQ(
        answers,
        (std::vector<std::string>{
            R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"0"}})",
            kVideoViewed}));
}

TEST(Launch, WithDataTheSettingsOfOneRunAreThereForTheNext) {
    TempDir dir;
    const std::string data = dir / "data";
    const std::string send = dir.write("send.txt", std::string("java-send ") + kVideoViewed + "\n");
    const std::string idle = dir.write("idle.txt", "wait 0.1\n");

    // The Java side is needed here: with `--jvm none` the java-send line would be skipped and
    // there would be nothing to store.
    ASSERT_EQ(runHost({"run", send, "--data", data}).status, 0);
    // This run sends nothing, so the value found afterwards comes from the first run and has
    // survived a whole launch and exit in between.
    ASSERT_EQ(runHost({"run", idle, "--data", data}).status, 0);

    // Read back by the real store, as the next launch reads it.
    engine::SettingsStore store;
    ASSERT_TRUE(store.open(data));
    // A key that was never stored reads as false, as the next test relies on, so true proves it
    // was written.
    EXPECT_TRUE(store.getBool("video10Viewed"));
    EXPECT_TRUE(store.getBool("soundState")); // written at every launch
    store.close();
}

TEST(Launch, WithoutDataARunKeepsItsSettingsInATemporaryFolderItRemoves) {
    TempDir dir;
    const std::string temporary = dir / "tmp";
    // Made before the run because is_empty throws on a path that does not exist. Being private to
    // this test, the folder holds nothing that other programs put there.
    std::filesystem::create_directories(temporary);
    const std::string send = dir.write("send.txt", std::string("java-send ") + kVideoViewed + "\n");

    ASSERT_EQ(runHost({"run", send}, {"TMPDIR=" + temporary}).status, 0);
    EXPECT_TRUE(std::filesystem::is_empty(temporary));
    // Not in the folder a later run with --data uses either.
    const std::string data = dir / "data";
    // The idle script never sends the message, so `video10Viewed` could be in this folder only if
    // the earlier run without --data had written there.
    ASSERT_EQ(runHost({"run", dir.write("idle.txt", "wait 0.1\n"), "--data", data}).status, 0);
    engine::SettingsStore store;
    ASSERT_TRUE(store.open(data));
    EXPECT_FALSE(store.getBool("video10Viewed"));
    store.close();
}

} // namespace
} // namespace host::test

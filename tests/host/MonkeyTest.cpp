// `dairy monkey`: random input in every screen of the chain; the game survives it, keeps its
// stored settings across the relaunches an exit dialog's "yes" brings, and is played to its end
// afterwards. The same seed gives the same run.

#include "engine/storage/SettingsStore.h"
#include "host/HostProcess.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace host::test {
namespace {

using testing_support::TempDir;

// The number after `label` in the summary, or -1.
long long summaryNumber(const std::string& out, const std::string& label) {
    const size_t at = out.find(label);
    if (at == std::string::npos) {
        return -1;
    }
    return std::stoll(out.substr(out.find_first_not_of(' ', at + label.size())));
}

TEST(Monkey, AShortRunSurvivesEveryScreenOfTheChainAndPlaysItToTheEnd) {
    TempDir dir;
    const std::string trace = dir / "t.jsonl";
    const HostRun run = runHost({"monkey", "--events", "2000", "--seed", "8", "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(summaryNumber(run.out, "random events:"), 2000) << run.out;
    // Every screen of the chain, as the scenes link it (the whole-chain test holds its order).
    const std::string screens = std::to_string(chain().size());
    EXPECT_NE(run.out.find("screens visited:    " + screens + " of the chain's " + screens),
              std::string::npos)
        << run.out;
    // A whole round of bursts, one on every screen of the chain, before the events ran out; the
    // last round is the autoplay's from where the last burst left the chain.
    const std::vector<std::string> rounds =
        linesWith(run.out, ": the chain was played to its end; ");
    ASSERT_GE(rounds.size(), 2u) << run.out;
    EXPECT_NE(rounds.back().find("; 2000 events so far"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nthe chain was played to its end\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err.find("dairy monkey:"), std::string::npos) << run.err;

    // Random input reached every screen (touches and keys delivered while it was on), and the
    // run ended at the end of the chain: its last scene's dialogue, then home.
    std::set<std::string> touched;
    std::string screen;
    std::vector<std::string> entered;
    for (const TraceLine& line : readTrace(trace)) {
        if (line.ev == "scene") {
            screen = line.text("name");
            entered.push_back(screen);
        } else if (line.ev == "touch" || line.ev == "key") {
            touched.insert(screen);
        }
    }
    for (const std::string& chainScreen : chain()) {
        EXPECT_TRUE(touched.count(chainScreen)) << chainScreen << " got no input";
    }
    ASSERT_GE(entered.size(), 2u);
    EXPECT_EQ(entered[entered.size() - 2], "GamePlaySceneSixteen");
    EXPECT_EQ(entered.back(), "MainMenu");
}

// The garbled replies the monkey sends as the Java side's are refused by the game with an error
// line each; a passing run reports them in its summary, not as errors: no "error:" on stderr,
// and with --log each refusal among the log's lines, named as the monkey's garbled reply. The
// trace keeps the game's own line.
TEST(Monkey, TheGameRefusingTheGarbledRepliesIsCountedAndNotReportedAsAnError) {
    TempDir dir;
    const std::string trace = dir / "t.jsonl";
    const HostRun run = runHost({"monkey", "--events", "1500", "--seed", "5", "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
    long long refusedInTrace = 0;
    for (const TraceLine& line : ofKind(readTrace(trace), "log")) {
        refusedInTrace += line.text("text").rfind("error: on line ", 0) == 0 ? 1 : 0;
    }
    ASSERT_GT(refusedInTrace, 0) << "the seed sent no reply the game refuses";
    const std::vector<std::string> garbled = linesWith(run.out, "  garbled replies: ");
    ASSERT_EQ(garbled.size(), 1u) << run.out;
    EXPECT_GE(summaryNumber(run.out, "garbled replies:"), refusedInTrace) << garbled[0];
    EXPECT_NE(garbled[0].find(", " + std::to_string(refusedInTrace) + " refused by the game"),
              std::string::npos)
        << garbled[0];

    const HostRun logged = runHost({"monkey", "--events", "1500", "--seed", "5", "--log"});
    ASSERT_EQ(logged.status, 0) << logged.out << logged.err;
    EXPECT_EQ(logged.err.find("error:"), std::string::npos) << logged.err;
    EXPECT_EQ(linesWith(logged.out,
                        "] log: the game refused the monkey's garbled Java reply: error: on line ")
                  .size(),
              static_cast<size_t>(refusedInTrace))
        << logged.out;
    EXPECT_TRUE(linesWith(logged.out, "] log: error:").empty()) << logged.out;
}

TEST(Monkey, TheSameSeedGivesTheSameRunAndAnotherSeedAnother) {
    TempDir dir;
    const auto monkey = [&](const char* seed, const std::string& trace) {
        const HostRun run =
            runHost({"monkey", "--events", "400", "--seed", seed, "--trace", dir / trace});
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        return std::make_pair(run.out, testing_support::readFile(dir / trace));
    };
    const auto first = monkey("21", "a.jsonl");
    const auto again = monkey("21", "b.jsonl");
    const auto other = monkey("22", "c.jsonl");
    ASSERT_FALSE(first.second.empty());
    EXPECT_EQ(first.first, again.first);
    EXPECT_EQ(first.second, again.second);
    EXPECT_NE(first.first, other.first);
    EXPECT_NE(first.second, other.second);
}

// The run's relaunches reopen the same data folder: a value the game never writes is kept,
// every key holds what was last written to it, among them keys last written before a relaunch
// (the sound setting is not one: the game turns the music on at every launch).
TEST(Monkey, AfterYesTheGameIsLaunchedAgainOnTheSameDataAndNoStoredSettingIsLost) {
    TempDir dir;
    const std::string data = dir / "data";
    {
        engine::SettingsStore store;
        ASSERT_TRUE(store.open(data));
        store.setInteger("left by an earlier run", 42);
        store.close();
    }
    const std::string trace = dir / "t.jsonl";
    const HostRun run =
        runHost({"monkey", "--events", "1200", "--seed", "5", "--data", data, "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const long long relaunches = summaryNumber(run.out, "relaunches:");
    ASSERT_GE(relaunches, 1) << run.out;

    // Each "yes" ended the process with status 0, and the game started again from its splash.
    const std::vector<TraceLine> lines = readTrace(trace);
    int exits = 0;
    size_t lastExit = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].ev == "exit") {
            ++exits;
            lastExit = i;
            EXPECT_EQ(lines[i].number("status"), 0);
            for (size_t j = i + 1; j < lines.size(); ++j) {
                if (lines[j].ev == "scene") {
                    EXPECT_EQ(lines[j].text("name"), "Splash");
                    break;
                }
            }
        }
    }
    EXPECT_EQ(exits, relaunches);

    struct Written {
        std::string type;
        const TraceLine* line;
        size_t index;
    };
    std::map<std::string, Written> last;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].ev == "store") {
            last[lines[i].text("key")] = Written{lines[i].text("type"), &lines[i], i};
        }
    }
    engine::SettingsStore store;
    ASSERT_TRUE(store.open(data));
    EXPECT_EQ(store.getInteger("left by an earlier run"), 42);
    int keptOverARelaunch = 0;
    for (const auto& [key, written] : last) {
        const TraceLine& line = *written.line;
        if (written.type == "bool") {
            EXPECT_EQ(store.getBool(key, !line.flag("value")), line.flag("value")) << key;
        } else if (written.type == "int") {
            EXPECT_EQ(store.getInteger(key, -1), static_cast<int>(line.number("value"))) << key;
        } else if (written.type == "string") {
            EXPECT_EQ(store.getString(key, "?"), line.text("value")) << key;
        }
        keptOverARelaunch += written.index < lastExit ? 1 : 0;
    }
    EXPECT_GT(keptOverARelaunch, 0);
    store.close();
}

// The bursts come at a screen's start and never reach a scene's hand-over; the probe's back keys
// do: some fall in the 6 s countdown before the hand-over's "transition from loading screen",
// with no scene change in between.
TEST(Monkey, TheBackKeyComesDuringHandOverCountdownsToo) {
    TempDir dir;
    const std::string trace = dir / "t.jsonl";
    const HostRun run = runHost({"monkey", "--events", "2000", "--seed", "8", "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<TraceLine> lines = readTrace(trace);
    int keysInCountdowns = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].ev != "log" || lines[i].text("text") != "transition from loading screen") {
            continue;
        }
        for (size_t j = i; j-- > 0 && lines[j].t >= lines[i].t - 6 && lines[j].ev != "scene";) {
            keysInCountdowns += lines[j].ev == "key" ? 1 : 0;
        }
    }
    EXPECT_GT(keysInCountdowns, 0);
}

} // namespace
} // namespace host::test

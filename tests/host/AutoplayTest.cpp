// `dairy play` plays every screen of the chain, in the chain's order, with one progress line a
// screen and the summary.

#include "host/HostProcess.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace host::test {
namespace {

using testing_support::TempDir;

TEST(Autoplay, PlaysTheWholeChainThenRefreshesTheLastSceneOnceAndGoesHome) {
    TempDir dir;
    const std::string trace = dir / "t.jsonl";
    const HostRun run = runHost({"play", "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    std::vector<std::string> entered;
    for (const TraceLine& line : ofKind(readTrace(trace), "scene")) {
        entered.push_back(line.text("name"));
    }
    // Every screen of the chain in order; then the end dialogue's refresh builds the last scene
    // anew, and its home a new main menu.
    std::vector<std::string> expected = chain();
    expected.push_back("GamePlaySceneSixteen");
    expected.push_back("MainMenu");
    EXPECT_EQ(entered, expected);
    // One progress line for every screen of the chain, in that order.
    std::vector<std::string> reported;
    for (const std::string& line : linesWith(run.out, " of game time")) {
        const size_t colon = line.find(':');
        const size_t space = line.rfind(' ', colon);
        reported.push_back(line.substr(space + 1, colon - space - 1));
    }
    EXPECT_EQ(reported, chain()) << run.out;
    EXPECT_NE(run.out.find("the chain was played to its end"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("scenes played:      " + std::to_string(chain().size())),
              std::string::npos)
        << run.out;
}

TEST(Autoplay, TwoRunsGiveTheSameTrace) {
    TempDir dir;
    ASSERT_EQ(runHost({"play", "--trace", dir / "a.jsonl"}).status, 0);
    ASSERT_EQ(runHost({"play", "--trace", dir / "b.jsonl"}).status, 0);
    const std::string first = testing_support::readFile(dir / "a.jsonl");
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, testing_support::readFile(dir / "b.jsonl"));
}

TEST(Autoplay, RunsTheSameWithoutAJdk) {
    const HostRun run = runHost({"play", "--jvm", "none"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_NE(run.err.find("no JDK found: running without the Java side"), std::string::npos);
    EXPECT_NE(run.out.find("messages to Java:   0"), std::string::npos) << run.out;
}

} // namespace
} // namespace host::test

// The host's trace window: searches that go on from where the last one stopped, and the last
// events recorded for a stuck report, whatever the window has let go of.

#include "host/trace/TraceHub.h"
#include "engine/core/TraceWriter.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace host::test {
namespace {

engine::TraceEvent event(const std::string& kind, int number) {
    engine::TraceEvent e;
    e.frame = static_cast<uint64_t>(number);
    e.kind = kind;
    return e;
}

bool isScene(const engine::TraceEvent& e) {
    return e.kind == "scene";
}

TEST(TraceHub, ASearchGoesOnFromWhereTheLastOneStopped) {
    TraceHub hub;
    for (int i = 0; i < 5; ++i) {
        hub.record(event("touch", i));
    }
    size_t from = 1;
    size_t looked = 0;
    const auto counting = [&looked](const engine::TraceEvent& e) {
        ++looked;
        return isScene(e);
    };
    EXPECT_FALSE(hub.findOnward(from, counting));
    EXPECT_EQ(from, 5u);
    EXPECT_EQ(looked, 4u);
    hub.record(event("touch", 5));
    hub.record(event("scene", 6));
    hub.record(event("scene", 7));
    looked = 0;
    EXPECT_EQ(hub.findOnward(from, counting), 6u);
    EXPECT_EQ(looked, 2u) << "events 5 and 6 only";
    EXPECT_EQ(from, 6u);
    // Asked again, the same match, however far the trace has grown.
    hub.record(event("scene", 8));
    EXPECT_EQ(hub.findOnward(from, counting), 6u);
    // A search from before the window's start begins at the start.
    hub.discardBefore(7);
    from = 0;
    EXPECT_EQ(hub.findOnward(from, isScene), 7u);
    EXPECT_EQ(hub.find(2, isScene), 7u);
    EXPECT_EQ(hub.at(8).frame, 8u);
}

TEST(TraceHub, TheRecentLinesAreTheLastRecordedWhateverTheWindowKept) {
    struct Case {
        int recorded;
        int discardedBefore;
        bool atOnce = false; // false: the window moved on as the events came
    };
    for (const Case c :
         {Case{5, 0}, Case{5, 3}, Case{5, 5}, Case{30, 0}, Case{30, 10}, Case{30, 25}, Case{30, 30},
          Case{30, 100}, Case{5, 3, true}, Case{30, 10, true}, Case{30, 20, true},
          Case{30, 25, true}, Case{30, 30, true}, Case{30, 100, true}}) {
        TraceHub hub;
        std::vector<std::string> expected;
        for (int i = 0; i < c.recorded; ++i) {
            hub.record(event("touch", i));
            if (!c.atOnce) {
                hub.discardBefore(static_cast<size_t>(std::min(i, c.discardedBefore)));
            }
        }
        hub.discardBefore(static_cast<size_t>(c.discardedBefore));
        for (int i = std::max(0, c.recorded - static_cast<int>(TraceHub::kRecentKept));
             i < c.recorded; ++i) {
            expected.push_back(event("touch", i).toJsonLine());
        }
        EXPECT_EQ(hub.recentLines(), expected)
            << c.recorded << " recorded, discarded before " << c.discardedBefore
            << (c.atOnce ? " at once" : " as they came");
        EXPECT_EQ(hub.count("touch"), static_cast<size_t>(c.recorded));
        EXPECT_EQ(hub.end(), static_cast<size_t>(c.recorded));
        if (c.discardedBefore < c.recorded) {
            EXPECT_EQ(hub.at(static_cast<size_t>(c.discardedBefore)).frame,
                      static_cast<uint64_t>(c.discardedBefore));
        }
    }
}

// Trace::emit hands its event over to the hub: the file, the observer and the window each get
// it whole, fields and all.
TEST(TraceHub, AnEmittedEventReachesTheFileTheObserverAndTheWindowWhole) {
    const testing_support::TempDir folder;
    const std::string path = folder / "trace.jsonl";
    engine::TraceWriter writer;
    std::string error;
    ASSERT_TRUE(writer.open(path, error)) << error;
    TraceHub hub;
    hub.setWriter(&writer);
    std::vector<std::string> observed;
    hub.setObserver(
        [&observed](const engine::TraceEvent& e) { observed.push_back(e.toJsonLine()); });
    {
        const engine::ScopedTraceSink guard(&hub);
        engine::Trace::setClock(1.5, 45);
        engine::Trace::emit("log", {{"text", std::string(40, 'x')}, {"n", 3}});
        engine::Trace::setClock(0, 0);
    }
    hub.setObserver({});
    ASSERT_TRUE(writer.close(error)) << error;
    const std::string line =
        R"({"t":1.5000,"f":45,"ev":"log","text":")" + std::string(40, 'x') + R"(","n":3})";
    EXPECT_EQ(testing_support::readFile(path), line + "\n");
    EXPECT_EQ(observed, std::vector<std::string>{line});
    EXPECT_EQ(hub.at(0).toJsonLine(), line);
    EXPECT_EQ(hub.count("log"), 1u);
}

} // namespace
} // namespace host::test

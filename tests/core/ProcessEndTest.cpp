#include "engine/core/ProcessEnd.h"
#include "engine/core/Trace.h"
#include "support/engine/Emulator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

TEST(ProcessEnd, AReplacedHandlerGetsTheStatusAfterTheTraceEvent) {
    engine::MemoryTraceSink sink;
    engine::ScopedTraceSink scoped(&sink);
    std::vector<int> statuses;
    {
        engine::ScopedProcessEndHandler handler([&](int status) {
            EXPECT_EQ(sink.count("exit"), statuses.size() + 1) << "traced before the handler";
            statuses.push_back(status);
        });
        engine::endProcess(0);
        engine::endProcess(3);
        {
            engine::ScopedProcessEndHandler inner([&](int) { statuses.push_back(-1); });
            engine::endProcess(5);
        }
        engine::endProcess(7);
    }
    EXPECT_EQ(statuses, (std::vector<int>{0, 3, -1, 7}));
    const auto events = sink.ofKind("exit");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[1].field("status"), engine::Value(3));
}

// Prints each event, so the parent can see the trace of a process that has ended.
class StderrTraceSink : public engine::TraceSink {
public:
    void record(const engine::TraceEvent& event) override {
        std::fprintf(stderr, "%s\n", event.toJsonLine().c_str());
    }
};

TEST(ProcessEndDeathTest, TheDefaultHandlerExitsWithTheStatus) {
    // "threadsafe" starts this program again, which an emulated build cannot do by itself (no
    // binfmt handler): under the emulator the child is a plain fork of this process.
    GTEST_FLAG_SET(death_test_style, testing_support::runsUnderEmulation() ? "fast" : "threadsafe");
    for (const int status : {0, 4}) {
        EXPECT_EXIT(
            {
                StderrTraceSink sink;
                engine::Trace::setSink(&sink);
                engine::endProcess(status);
                std::fprintf(stderr, "still running\n");
            },
            ::testing::ExitedWithCode(status),
            "\"ev\":\"exit\",\"status\":" + std::to_string(status) + "\\}\n$");
    }
}

} // namespace

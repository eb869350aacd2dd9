#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

// The console table as usual, keeping the time per iteration of every benchmark so that the
// ratios of the program's pairs can be printed after it. With --benchmark_repetitions the median
// of the repetitions, reported after them, wins.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type == Run::RT_Iteration || median) && !run.error_occurred) {
                m_nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }

    // "mine / bare = R (A ns vs B ns per message)", when both ran.
    void printRatio(const char* mine, const char* bare) const {
        const auto a = m_nanoseconds.find(mine);
        const auto b = m_nanoseconds.find(bare);
        if (a != m_nanoseconds.end() && b != m_nanoseconds.end() && b->second > 0) {
            std::printf("%s / %s = %.2f (%.0f ns vs %.0f ns per message)\n", mine, bare,
                        a->second / b->second, a->second, b->second);
        }
    }

private:
    std::map<std::string, double> m_nanoseconds;
};

} // namespace bench

/*
 * Gathers the names of the screens that entered from the trace and prints them with the run's
 * times and event counts. Collecting can go on throughout a run, because the hub's counts by kind
 * are kept apart from the events it discards.
 */
#include "host/Summary.h"

#include "host/GameRunner.h"
#include "host/TraceHub.h"

#include "engine/core/Trace.h"

#include <algorithm>

namespace host {

void Summary::collectScreens(TraceHub& trace, size_t& seen) {
    while (std::optional<size_t> found =
               trace.find(seen, [](const engine::TraceEvent& e) { return e.kind == "scene"; })) {
        // Each match is taken up before the search resumes one past it, so a screen entered twice
        // is listed twice.
        screenPlayed(trace.at(*found).field("name").asString());
        seen = *found + 1;
    }
    // The search leaves seen just after the last match; this skips the other events too and never
    // moves it backwards.
    seen = std::max(seen, trace.end());
    trace.discardBefore(seen);
}

double Summary::wallSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

void Summary::print(std::FILE* out, const GameRunner& runner, const TraceHub& trace) const {
    const double wall = wallSeconds();
    std::string screens;
    for (const std::string& screen : m_screens) {
        screens += screens.empty() ? screen : ", " + screen;
    }
    std::fprintf(out, "summary\n");
    std::fprintf(out, "  scenes played:      %zu%s%s%s\n", m_screens.size(),
                 screens.empty() ? "" : " (", screens.c_str(), screens.empty() ? "" : ")");
    std::fprintf(out, "  game time:          %.1f s (%llu frames)\n", runner.gameTime(),
                 static_cast<unsigned long long>(runner.gameFrames()));
    std::fprintf(out, "  wall time:          %.2f s\n", wall);
    std::fprintf(out, "  effects:            %zu\n", trace.count("effect"));
    std::fprintf(out, "  messages to Java:   %zu\n", trace.count("java-out"));
    std::fprintf(out, "  messages from Java: %zu\n", trace.count("java-in"));
    std::fflush(out);
}

} // namespace host

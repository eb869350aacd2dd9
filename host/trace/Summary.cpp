/*
 * Gathers what a run did and prints it as one text block at its end. collectScreens turns the
 * hub's "scene" events into names and moves the caller's position on; screenPlayed keeps each
 * name, with a sample of resident memory while measuring is on. print joins these with the
 * runner's game time and the hub's counts, which outlive the events the hub discards. Screens
 * still waiting in the hub are missing from the block unless collectScreens runs before print.
 */
#include "host/trace/Summary.h"

#include "host/run/GameRunner.h"
#include "host/run/ResidentMemory.h"
#include "host/trace/TraceHub.h"

#include "engine/core/Trace.h"

#include <algorithm>

namespace host {

void Summary::screenPlayed(const std::string& screen) {
    m_screens.push_back(screen);
    // Samples are taken only from the moment measuring is on, so m_resident may be shorter than
    // m_screens and carries its own copy of the name.
    if (m_measuring) {
        m_resident.push_back({screen, currentResidentBytes()});
    }
}

void Summary::collectScreens(TraceHub& trace, size_t& seen) {
    while (std::optional<size_t> found =
               trace.find(seen, [](const engine::TraceEvent& e) { return e.kind == "scene"; })) {
        screenPlayed(trace.at(*found).field("name").asString());
        // One past the match: searching again from the match itself would find the same event for
        // ever.
        seen = *found + 1;
    }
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
    if (m_measuring) {
        printMeasures(out, runner);
    }
    std::fflush(out);
}

void Summary::printMeasures(std::FILE* out, const GameRunner& runner) const {
    const auto now = std::chrono::steady_clock::now();
    const double javaStart = std::chrono::duration<double>(m_gameStart - m_start).count();
    const double game = std::chrono::duration<double>(now - m_gameStart).count();
    constexpr double kMegabyte = 1024.0 * 1024.0;
    std::fprintf(out, "  java start-up:      %.1f ms\n", javaStart * 1000);
    std::fprintf(out, "  game wall time:     %.1f ms (%.0fx faster than real time)\n", game * 1000,
                 game > 0 ? runner.gameTime() / game : 0.0);
    // The kernel's high-water mark misses pages dropped without an unmap (madvise, and qemu-user
    // on ARM builds), so it can read below a sample taken earlier: the peak is at least that.
    size_t peak = peakResidentBytes();
    for (const Resident& resident : m_resident) {
        peak = std::max(peak, resident.bytes);
    }
    std::fprintf(out, "  peak resident:      %.1f MB\n", static_cast<double>(peak) / kMegabyte);
    for (const Resident& resident : m_resident) {
        std::fprintf(out, "  resident after %s: %.1f MB\n", resident.screen.c_str(),
                     static_cast<double>(resident.bytes) / kMegabyte);
    }
}

} // namespace host

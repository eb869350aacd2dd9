#pragma once

#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace host {

class GameRunner;
class TraceHub;

// The block that ends every run: screens played, game and wall time, effects, Java messages.
// Wall time is the host's own measure of the run; the game only ever sees virtual time.
class Summary {
public:
    Summary() : m_start(std::chrono::steady_clock::now()) {}

    void screenPlayed(const std::string& screen) { m_screens.push_back(screen); }
    // Adds the screens that entered from trace position `seen` on, moves `seen` to the trace's
    // end and lets the hub forget what is before it (so a long run keeps no old events).
    void collectScreens(TraceHub& trace, size_t& seen);
    [[nodiscard]] const std::vector<std::string>& screens() const { return m_screens; }

    void print(std::FILE* out, const GameRunner& runner, const TraceHub& trace) const;
    // Seconds of wall time since the summary was made.
    [[nodiscard]] double wallSeconds() const;

private:
    std::chrono::steady_clock::time_point m_start;
    std::vector<std::string> m_screens;
};

} // namespace host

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
// Measuring adds the Java side's start-up, the wall time of the game alone against its game
// time, and the resident memory: its peak, and where it stood as each screen ended.
class Summary {
public:
    Summary() : m_start(std::chrono::steady_clock::now()), m_gameStart(m_start) {}

    void setMeasuring(bool on) { m_measuring = on; }
    // The Java side is up (or was not started): the game's own wall time starts here.
    void javaSideStarted() { m_gameStart = std::chrono::steady_clock::now(); }

    void screenPlayed(const std::string& screen);
    // Adds the screens that entered from trace position `seen` on, moves `seen` to the trace's
    // end and lets the hub forget what is before it (so a long run keeps no old events).
    void collectScreens(TraceHub& trace, size_t& seen);
    [[nodiscard]] const std::vector<std::string>& screens() const { return m_screens; }

    void print(std::FILE* out, const GameRunner& runner, const TraceHub& trace) const;
    // Seconds of wall time since the summary was made.
    [[nodiscard]] double wallSeconds() const;

private:
    struct Resident {
        std::string screen;
        size_t bytes;
    };
    void printMeasures(std::FILE* out, const GameRunner& runner) const;

    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_gameStart;
    std::vector<std::string> m_screens;
    bool m_measuring = false;
    std::vector<Resident> m_resident; // as each screen ended
};

} // namespace host

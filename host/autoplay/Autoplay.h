#pragma once

#include "host/autoplay/Playbook.h"
#include "host/fingers/Gestures.h"

#include <cstdio>
#include <optional>
#include <string>

namespace host {

class GameRunner;
class Summary;
class TraceHub;

// `dairy play`: plays the scene chain from the first screen on, each screen by its playbook.
//
// A screen is over when the next one enters. A screen without a playbook is watched until the
// next one enters by itself (the splash screen needs no input); the run ends when the chain's
// last screen has played its playbook. The run is stuck, and says where, when a wait passes its
// limit, a target is missing, a screen other than the chain's next one enters, or nothing
// follows a screen before the chain's end.
//
// Waits watch the trace and the node tree frame by frame; no wait is a time taken from the
// game's timings.
class Autoplay {
public:
    // `progress` (may be null: no progress lines) gets one line a screen.
    Autoplay(GameRunner& runner, TraceHub& trace, Summary& summary, std::FILE* progress)
        : m_runner(runner), m_trace(trace), m_summary(summary), m_progress(progress),
          m_gestures(runner) {}

    // Plays from the first screen to enter (from `firstScreen`, when given, skipping the ones
    // before it). Returns the exit status: 0 played, 1 stuck (with the reason in stuckReport()),
    // or the game's own status when it ended the process.
    int run(const std::optional<std::string>& firstScreen);

    // A screen's entry: its "scene" event in the trace.
    struct Entry {
        std::string screen;
        size_t position = 0; // of its "scene" event
        double time = 0;
    };
    enum class Played {
        Next,     // the screen was played and the chain's next one entered
        ChainEnd, // the chain was played to its end; see outcome()
        Stuck,    // see stuckReport(); also when the game ended the process meanwhile
    };
    // Plays the screen that entered at `entry` by its playbook (a screen without one is watched),
    // from the trace events since that entry, then waits for the next screen to enter, which it
    // gives in `next`. The trace window is moved on to the entry.
    Played playScreen(const Entry& entry, Entry& next);
    // The next "scene" event from `position` on (named `screen` when given), ticking frames
    // until it comes or `limit` seconds of frames have run.
    std::optional<Entry> awaitScreen(size_t position, const std::optional<std::string>& screen,
                                     double limit);

    [[nodiscard]] const std::string& stuckReport() const { return m_stuck; }
    [[nodiscard]] const std::string& outcome() const { return m_outcome; }

private:
    // The next "scene" event from `from` on, moving `from` as TraceHub::findOnward does.
    std::optional<Entry> findScreen(size_t& from, const std::optional<std::string>& screen);
    // Runs one playbook; false with m_stuck set.
    bool play(const Playbook& playbook, const Entry& entry);
    bool runStep(const Step& step, const std::string& screen, const std::string& where,
                 size_t& mark, bool moveMark);
    bool waitUntil(const Condition& condition, size_t mark, double limit);
    bool waitForInput();
    // Sets m_stuck; returns false.
    bool stuck(const std::string& screen, const std::string& step, const std::string& why);
    void reportScreen(const Entry& entry, bool played, double until);
    // The screen that follows in the chain, or "" (the last, or one outside the chain).
    [[nodiscard]] static std::string nextInChain(const std::string& screen);
    int endedByGame(const std::string& where);

    GameRunner& m_runner;
    TraceHub& m_trace;
    Summary& m_summary;
    std::FILE* m_progress;
    Gestures m_gestures;
    std::string m_stuck;
    std::string m_outcome;
};

} // namespace host

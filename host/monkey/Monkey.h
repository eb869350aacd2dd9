#pragma once

#include "host/autoplay/Autoplay.h"
#include "host/monkey/HandOverProbe.h"
#include "host/monkey/InvariantChecker.h"
#include "host/monkey/MonkeyGarbledReplies.h"
#include "host/monkey/RandomInput.h"
#include "host/monkey/SeededRandom.h"
#include "host/monkey/SettingsWitness.h"
#include "host/run/GameRunner.h"
#include "host/trace/Summary.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace engine {
struct TraceEvent;
}

namespace host {

struct Playbook;
class TraceHub;

// `dairy monkey`: random input in every screen of the chain, round after round, until the given
// number of inputs is spent; then the autoplay must still play the chain to its end.
//
// The autoplay carries the game from screen to screen. When a screen has entered (and, after a
// random moment, is ready for input) the monkey lets loose a burst of random inputs on it
// (RandomInput), a few frames apart. A burst ends when its inputs are spent, when a screen it
// led to is on, or when the game ended the process. Then the monkey brings the chain back on
// track: every finger up, the app in the foreground, the screen the burst started in built anew
// by its playbook's factory (a gameplay scene's exit dialog, whose state is stored and outlives
// the scene, closed by the back key first), and the autoplay plays that screen on to the next.
// A screen without a factory (the splash screen) is only watched until it hands over.
//
// While the autoplay plays a gameplay scene on, the HandOverProbe may press the back key or home
// at a random frame of its hand-over countdown, where a burst never reaches; when home led to the
// main menu, the scene is built anew and played on (without another burst).
//
// An exit dialog's "yes" ends the process: the monkey launches the game again in the same data
// folder, as the user would; the new launch's splash screen gets its burst, and at the main menu
// the chain goes on from the screen whose burst ended the process, built anew, with a new burst.
//
// After every input and every frame the InvariantChecker's invariants must hold; at every scene
// change and after every launch the stored settings must answer what was last written to them
// (SettingsWitness), and after the last frame the file must give back every value when reopened.
// A broken invariant ends the run at once with status 1 and one line on `errors` naming it, the
// seed, the input's number, the screen and the game time.
//
// Nothing depends on the wall clock: the same seed gives the same output and trace.
class Monkey {
public:
    struct Options {
        int64_t events = 0;
        uint64_t seed = 1;
        std::optional<std::string> firstScreen; // --scene
        bool log = false;                       // --log: the refused garbled replies named
    };

    // `setup` is what the runner was launched with; relaunches use it again.
    Monkey(GameRunner& runner, TraceHub& trace, GameRunner::Setup setup, Options options,
           std::FILE* out, std::FILE* errors);
    ~Monkey();
    Monkey(const Monkey&) = delete;
    Monkey& operator=(const Monkey&) = delete;

    // The whole run, with its progress lines and summary on `out`. Returns the exit status:
    // 0 when the game survived and the chain was played to its end afterwards, else 1.
    int run();

private:
    using Entry = Autoplay::Entry;

    int play();
    // Random inputs on the running screen until the burst ends (see above).
    void burst();
    // Back on track after a burst: the screen of `entry` afresh, ready for the autoplay; none
    // when it could not be built (a failure line is written).
    std::optional<Entry> recover(const Entry& entry);
    // Once the relaunched game is past its start-up (at the first screen that can be built anew,
    // the main menu), the screen whose burst ended the process, built anew; else `entry`.
    std::optional<Entry> resume(const Entry& entry);
    std::optional<Entry> rebuild(const Playbook& playbook);
    // Closes a gameplay scene's exit dialog the player's way, by the back key.
    void closeExitDialog();
    // After the game ended the process: the next launch's first screen, or none (failure line).
    std::optional<Entry> relaunch();
    // The last screen to enter, from trace position `from` on.
    [[nodiscard]] std::optional<Entry> latestEntry(size_t from) const;

    // Runs frames until no scene change is in progress or waiting; false when the game ended.
    bool untilInputReady();
    bool frames(int count);
    // Checks the invariants; on a failure ends the run (GameRunner::stop) and keeps the line.
    bool checkInvariants();
    // After every frame: the invariants, and the hand-over probe's input when its frame has come.
    bool afterFrame();
    bool checkStored(const char* when);
    void observe(const engine::TraceEvent& event);
    [[nodiscard]] bool fingersUp() const;
    [[nodiscard]] bool eventsLeft() const { return m_made < m_options.events; }
    [[nodiscard]] std::string runningScreen() const;
    // A failure line (status 1) with where the run stood.
    int fail(const std::string& what);

    void printRound();
    void printSummary() const;
    [[nodiscard]] double gameTime() const;
    [[nodiscard]] uint64_t gameFrames() const;

    GameRunner& m_runner;
    TraceHub& m_trace;
    GameRunner::Setup m_setup;
    Options m_options;
    std::FILE* m_out;
    std::FILE* m_errors;

    SeededRandom m_random;
    // The hand-over probe's own stream, so that the bursts draw what they drew without it.
    SeededRandom m_probeRandom;
    MonkeyGarbledReplies m_garbled;
    RandomInput m_input;
    HandOverProbe m_probe;
    Summary m_played; // the screens the autoplay played; not printed
    Autoplay m_autoplay;
    SettingsWitness m_witness;
    InvariantChecker m_invariants;

    int64_t m_made = 0; // random inputs made
    std::array<int64_t, RandomInput::kKindCount> m_madeByKind{};
    int64_t m_checks = 0;
    int m_relaunches = 0;
    int m_rounds = 0;
    int64_t m_madeAtRoundStart = 0;
    std::map<std::string, int64_t> m_visits; // screens entered, by name
    bool m_sceneChanged = false;
    // The clock of the launches before this one (the director's starts at 0 at every launch).
    double m_earlierGameTime = 0;
    uint64_t m_earlierFrames = 0;
    // The screen whose burst ended the process: after the relaunch's start-up the chain goes on
    // from it.
    std::optional<std::string> m_resumeAt;
    std::string m_broken; // the first broken invariant
};

} // namespace host

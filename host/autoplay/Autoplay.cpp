/*
 * Drives the game through its screens by reading the trace, ticking the runner and making
 * gestures. The run waits for a first screen entry, then hands each entry to playScreen, which
 * plays the steps and returns the entry that follows. Trace positions tie this together: an
 * entry's position bounds what the hub keeps, and a mark inside the playbook tells conditions from
 * where to look. Time limits are counted in the runner's frames, so they follow game time and not
 * the clock on the wall.
 */
#include "host/autoplay/Autoplay.h"

#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "host/autoplay/PlaybookRegistry.h"
#include "host/run/GameRunner.h"
#include "host/trace/Summary.h"
#include "host/trace/TraceHub.h"

#include <cmath>

namespace host {

namespace {

int64_t framesFor(double seconds) {
    // Rounds to the nearest frame, so a small floating-point error cannot cost a whole frame of
    // the limit.
    return std::llround(seconds * (1 / GameRunner::kFrameSeconds));
}

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", value);
    return text;
}

} // namespace

int Autoplay::run(const std::optional<std::string>& firstScreen) {
    // Searching from position 0 also finds a screen that entered before this call. When a first
    // screen is named, entries of other screens are passed over.
    std::optional<Entry> entry = awaitScreen(0, firstScreen, Step::kDefaultLimit);
    if (!entry) {
        if (m_runner.hasEnded()) {
            return endedByGame("start-up");
        }
        stuck("start-up", "",
              (firstScreen ? *firstScreen : std::string("no screen")) + " did not enter within " +
                  seconds(Step::kDefaultLimit) + " of game time");
        return 1;
    }

    while (true) {
        Entry next;
        const Played played = playScreen(*entry, next);
        if (played != Played::Next) {
            return played == Played::ChainEnd ? 0 : 1;
        }
        entry = next;
    }
}

Autoplay::Played Autoplay::playScreen(const Entry& entry, Entry& next) {
    const PlaybookRegistry& registry = PlaybookRegistry::instance();
    // Keeps the entry's own event and everything after it, which the playbook's conditions may
    // still need.
    m_trace.discardBefore(entry.position);
    const Playbook* playbook = registry.find(entry.screen);
    if (playbook) {
        if (!play(*playbook, entry)) {
            // A playbook cut short because the game ended may have left no report, so the reason
            // is written here.
            if (m_runner.hasEnded()) {
                endedByGame(entry.screen);
            }
            return Played::Stuck;
        }
        // The last screen of the chain is done once its steps are; waiting for a successor would
        // only run into the limit.
        if (entry.screen == PlaybookRegistry::chain().back()) {
            reportScreen(entry, true, m_runner.gameTime());
            m_outcome = "the chain was played to its end";
            return Played::ChainEnd;
        }
    }

    // Starts just past this screen's own event and not at the trace's end, so a next screen that
    // entered while the last steps were still running is found at once.
    std::optional<Entry> found = awaitScreen(entry.position + 1, {}, Step::kDefaultLimit);
    if (!found) {
        if (m_runner.hasEnded()) {
            endedByGame(entry.screen);
            return Played::Stuck;
        }
        const std::string expected = nextInChain(entry.screen);
        stuck(entry.screen, playbook ? "the end of its playbook" : "",
              std::string(playbook ? "" : "it has no playbook, and ") +
                  (expected.empty() ? "no next screen" : expected) + " entered within " +
                  seconds(Step::kDefaultLimit) + " of game time");
        return Played::Stuck;
    }
    const std::string expected = nextInChain(entry.screen);
    // A screen outside the chain, or the chain's last one when it has no playbook, has no expected
    // successor, and whichever screen enters next is accepted.
    if (!expected.empty() && found->screen != expected) {
        stuck(entry.screen, playbook ? "the end of its playbook" : "",
              expected + " should follow, but " + found->screen + " entered");
        return Played::Stuck;
    }
    // Reported only now because the screen's time runs up to the entry of the next one.
    reportScreen(entry, playbook != nullptr, found->time);
    next = *found;
    return Played::Next;
}

std::optional<Autoplay::Entry> Autoplay::findScreen(size_t& from,
                                                    const std::optional<std::string>& screen) {
    const std::optional<size_t> found =
        m_trace.findOnward(from, [&](const engine::TraceEvent& event) {
            return event.kind == "scene" && (!screen || event.field("name").asString() == *screen);
        });
    if (!found) {
        return std::nullopt;
    }
    const engine::TraceEvent event = m_trace.at(*found);
    return Entry{event.field("name").asString(), *found, event.time};
}

std::optional<Autoplay::Entry>
Autoplay::awaitScreen(size_t position, const std::optional<std::string>& screen, double limit) {
    const int64_t start = m_runner.frames();
    // Each frame reads only the events recorded since the last look.
    size_t from = position;
    while (true) {
        // Looks before it ticks: an event already recorded costs no frame, and the last frame
        // allowed still gets its look.
        if (std::optional<Entry> found = findScreen(from, screen)) {
            return found;
        }
        if (m_runner.frames() - start >= framesFor(limit) || !m_runner.tick()) {
            return std::nullopt;
        }
    }
}

bool Autoplay::play(const Playbook& playbook, const Entry& entry) {
    // Until the first input, conditions look back as far as the screen's own entry.
    size_t mark = entry.position;
    const size_t count = playbook.steps.size();
    for (size_t i = 0; i < count; ++i) {
        const Step& step = playbook.steps[i];
        const std::string where = "step " + std::to_string(i + 1) + "/" + std::to_string(count) +
                                  " (" + step.describe() + ")";
        if (!runStep(step, entry.screen, where, mark, true)) {
            return false;
        }
    }
    return true;
}

bool Autoplay::runStep(const Step& step, const std::string& screen, const std::string& where,
                       size_t& mark, bool moveMark) {
    // Waiting leaves the mark alone, so several waits in a row after one input all look at the
    // events since that input.
    if (step.kind == Step::Kind::WaitFor) {
        if (waitUntil(step.condition.front(), mark, step.limit)) {
            return true;
        }
        return m_runner.hasEnded() ||
               stuck(screen, where, "not met within " + seconds(step.limit) + " of game time");
    }
    if (step.kind == Step::Kind::RepeatUntil) {
        const int64_t start = m_runner.frames();
        // The condition is checked before the first round, so a body whose goal is already met
        // does not run at all. The limit is checked only between rounds, and a long round can run
        // past it.
        while (!step.condition.front().isMet(Observation(m_trace, mark))) {
            if (m_runner.frames() - start >= framesFor(step.limit)) {
                return stuck(screen, where,
                             "not met within " + seconds(step.limit) + " of game time");
            }
            const int64_t roundStart = m_runner.frames();
            for (const Step& inner : step.body) {
                // The body's inputs leave the mark where it is: the condition looks at what
                // every round did.
                if (!runStep(inner, screen, where + ", " + inner.describe(), mark, false)) {
                    return false;
                }
            }
            // A round that took no frames gets one here. Without it the frame count would stand
            // still, the limit would never be reached and the loop could spin forever.
            if (m_runner.frames() == roundStart && !m_runner.tick()) {
                return false;
            }
        }
        return true;
    }

    // Gestures wait for a running scene transition to finish; the two waiting kinds above do not.
    if (!waitForInput()) {
        return m_runner.hasEnded() ||
               stuck(screen, where,
                     "a scene change did not end within " + seconds(Step::kDefaultLimit));
    }
    if (moveMark) {
        // Set before the gesture is made, so that events recorded during it count for the waits
        // that follow. If the mark sits at 40 and the trace ends at 55, later conditions look from
        // 55 on.
        mark = m_trace.end();
    }
    Gestures::Result result;
    switch (step.kind) {
    case Step::Kind::Tap:
        result = m_gestures.tap(step.at);
        break;
    case Step::Kind::Press:
        result = m_gestures.press(step.at);
        break;
    case Step::Kind::MoveTo:
        result = m_gestures.moveTo(step.at, step.moves);
        break;
    case Step::Kind::Release:
        result = m_gestures.release();
        break;
    case Step::Kind::Drag:
        result = m_gestures.drag(step.at, step.to, step.moves);
        break;
    case Step::Kind::Key:
        if (step.key == engine::KeyCode::KEY_NONE) {
            return stuck(screen, where, "the playbook names a key the engine does not know");
        }
        result = m_gestures.key(step.key);
        break;
    // Both kinds have returned above and are named only to complete the switch.
    case Step::Kind::WaitFor:
    case Step::Kind::RepeatUntil:
        break;
    }
    if (!result.ok) {
        // When the game ended during the gesture, no stuck report is made; playScreen sees the
        // ended runner and reports that instead.
        return m_runner.hasEnded() ? false : stuck(screen, where, result.error);
    }
    return true;
}

bool Autoplay::waitUntil(const Condition& condition, size_t mark, double limit) {
    const int64_t start = m_runner.frames();
    while (true) {
        // Checked before the limit, so even a limit of zero gives the condition one look.
        if (condition.isMet(Observation(m_trace, mark))) {
            return true;
        }
        if (m_runner.frames() - start >= framesFor(limit) || !m_runner.tick()) {
            return false;
        }
    }
}

bool Autoplay::waitForInput() {
    const engine::Director& director = engine::Director::instance();
    const int64_t start = m_runner.frames();
    // Takes no frame when no transition is running. The wait has its own limit, the default one,
    // whatever limit the step carries.
    while (director.isInTransition()) {
        if (m_runner.frames() - start >= framesFor(Step::kDefaultLimit) || !m_runner.tick()) {
            return false;
        }
    }
    return !m_runner.hasEnded();
}

// Builds the report and returns false, so that a failing step can return the call directly. The
// recent lines come from the hub's separate short list and are there even when the events
// themselves were discarded.
bool Autoplay::stuck(const std::string& screen, const std::string& step, const std::string& why) {
    m_stuck = "stuck in " + screen + (step.empty() ? "" : " at " + step) + ": " + why;
    const std::vector<std::string> recent = m_trace.recentLines();
    if (!recent.empty()) {
        m_stuck += "\nlast trace events:";
        for (const std::string& line : recent) {
            m_stuck += "\n  " + line;
        }
    }
    return false;
}

void Autoplay::reportScreen(const Entry& entry, bool played, double until) {
    // Zero covers both the front-end screens and those outside the chain; chainIndex tells the two
    // apart below.
    const int number = PlaybookRegistry::sceneNumber(entry.screen);
    std::string label;
    if (number > 0) {
        label = "scene " + std::to_string(number) + "/" +
                std::to_string(PlaybookRegistry::sceneCount());
    } else {
        label = PlaybookRegistry::chainIndex(entry.screen) >= 0 ? "front end" : "screen";
    }
    // Comes before the progress check, so the summary counts the screen even when no progress
    // lines are wanted.
    m_summary.screenPlayed(entry.screen);
    if (!m_progress) {
        return;
    }
    // A screen entered at 12.0 and followed at 20.5 shows 8.5 s.
    const std::string time = seconds(until - entry.time);
    if (played) {
        std::fprintf(m_progress, "%s %s: played in %s of game time\n", label.c_str(),
                     entry.screen.c_str(), time.c_str());
    } else {
        std::fprintf(m_progress, "%s %s: shown for %s of game time (no playbook)\n", label.c_str(),
                     entry.screen.c_str(), time.c_str());
    }
    std::fflush(m_progress);
}

std::string Autoplay::nextInChain(const std::string& screen) {
    const auto& chain = PlaybookRegistry::chain();
    const int index = PlaybookRegistry::chainIndex(screen);
    // Follows the chain's order, not the numbers in the names: after GamePlaySceneSix at index 5
    // comes GamePlaySceneEight.
    if (index < 0 || index + 1 >= static_cast<int>(chain.size())) {
        return {};
    }
    return chain[static_cast<size_t>(index) + 1];
}

int Autoplay::endedByGame(const std::string& where) {
    m_stuck = "the game ended the process (status " + std::to_string(m_runner.exitStatus()) +
              ") in " + where + " before the chain was played";
    return 1;
}

} // namespace host

/*
 * Drives one seeded run that alternates bursts of random input with an autoplay that carries the
 * game from screen to screen. Control stays in play()'s loop, while two observers set by the
 * constructor work underneath it: trace events feed the settings witness and the invariant
 * checker, and each frame runs the checks and may add a probe input. The first broken invariant is
 * kept in m_broken, which stops the runner and makes the helpers return early until play() prints
 * it. A helper that returns nothing while m_broken is empty has its own failure to account for, so
 * play() adds no second line.
 */
#include "host/monkey/Monkey.h"

#include "engine/content/FileUtils.h"
#include "engine/content/ParticleConfigCache.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/GameHost.h"
#include "game/app/GameInspection.h"
#include "host/autoplay/PlaybookRegistry.h"
#include "host/fingers/Gestures.h"
#include "host/trace/TraceHub.h"

#include <cinttypes>
#include <cmath>

namespace host {

namespace {

// A burst's inputs, and the frames before its first (a random moment of the screen).
constexpr int kMinBurst = 30;
// An upper bound for one burst; it stops sooner when the run's inputs are spent, so with 50 left a
// draw of 200 makes at most 50.
constexpr int kMaxBurst = 300;
constexpr int kMaxStartFrames = 45;
// The exit dialogs write their stored state 0.5 s after an input; this lets it land.
constexpr int kSettleFrames = 20;
// Back keys tried on an exit dialog before the run gives up on closing it.
constexpr int kMaxCloseTries = 4;
// Sets the hand-over probe's stream apart from the bursts' one of the same seed.
constexpr uint64_t kProbeStream = 0x68616e646f766572; // "handover"

// Rounds to the nearest frame instead of truncating, so a quotient that floating point leaves at
// 29.9999 still counts as 30 frames.
int64_t framesFor(double seconds) {
    return std::llround(seconds / GameRunner::kFrameSeconds);
}

} // namespace

// Members are initialised in the header's declaration order, not the order written here. m_options
// must stay declared before the generators, which read the seed from it after the parameter has
// been moved from, and the generators before m_input and m_probe, which are built with them.
Monkey::Monkey(GameRunner& runner, TraceHub& trace, GameRunner::Setup setup, Options options,
               std::FILE* out, std::FILE* errors)
    : m_runner(runner), m_trace(trace), m_setup(std::move(setup)), m_options(std::move(options)),
      m_out(out), m_errors(errors), m_random(m_options.seed),
      m_probeRandom(m_options.seed ^ kProbeStream), m_garbled(m_options.log ? out : nullptr),
      m_input(runner, m_random, m_garbled), m_probe(runner, m_probeRandom),
      m_autoplay(runner, trace, m_played, nullptr) {
    // Both callbacks capture this, so the object must stay at one address while they are set;
    // copying is deleted for the class, and the destructor takes them out.
    m_trace.setObserver([this](const engine::TraceEvent& event) { observe(event); });
    m_runner.setFrameObserver([this] { return afterFrame(); });
    // The pack does not change during a run: a relaunch need not list its folders or parse its
    // particle files again.
    engine::FileUtils::instance().keepFolderListings(true);
    engine::ParticleConfigCache::instance().keepThroughClear(true);
}

// Undoes the constructor's process-wide and shared settings. The runner and the trace hub are held
// by reference and may outlive the monkey, so a callback left in them would call into a destroyed
// object.
Monkey::~Monkey() {
    engine::ParticleConfigCache::instance().keepThroughClear(false);
    engine::FileUtils::instance().keepFolderListings(false);
    m_runner.setFrameObserver({});
    m_trace.setObserver({});
}

// The reopening check is made only after a run that succeeded, and can still turn status 0 into 1.
// The summary is printed on success and failure alike.
int Monkey::run() {
    std::fprintf(m_out, "monkey: seed %" PRIu64 ", %" PRId64 " random events\n", m_options.seed,
                 m_options.events);
    std::fflush(m_out);
    int status = play();
    if (status == 0) {
        // The last word on the file: closed and opened again, it gives back every value.
        engine::SettingsStore::instance().close();
        GameHost::setDataFolder(m_setup.dataFolder);
        if (!checkStored("when the store was opened again at the end")) {
            status = fail("invariant broken: " + m_broken);
        }
    }
    printSummary();
    return status;
}

// Each pass takes the entered screen in `entry` through three steps: go back to an interrupted
// screen if one is noted, burst and recover, then let the autoplay play on to `next`. The loop
// returns 0 only at a chain end with no inputs left.
int Monkey::play() {
    std::optional<Entry> entry =
        m_autoplay.awaitScreen(0, m_options.firstScreen, Step::kDefaultLimit);
    if (!entry) {
        return fail(m_broken.empty() ? "no screen entered after the launch"
                                     : "invariant broken: " + m_broken);
    }
    bool burstDue = true; // false: the screen was built anew after the hand-over probe's home
    while (true) {
        // m_resumeAt can stay set for several passes: resume() hands back the start-up screens
        // unchanged until one with a factory is on.
        if (m_resumeAt) {
            entry = resume(*entry);
            if (!entry) {
                return m_broken.empty() ? 1 : fail("invariant broken: " + m_broken);
            }
        }
        if (eventsLeft() && burstDue) {
            burst();
            if (!m_broken.empty()) {
                return fail("invariant broken: " + m_broken);
            }
            // Read once, before relaunch() starts the next launch, because the choices below are
            // about the launch the burst ran in.
            const bool ended = m_runner.hasEnded();
            if (ended) {
                m_resumeAt = entry->screen;
            }
            entry = ended ? relaunch() : recover(*entry);
            if (!entry) {
                return m_broken.empty() ? 1 : fail("invariant broken: " + m_broken);
            }
            if (ended) {
                continue; // a burst on the new launch's first screen
            }
        }
        // Skipping a burst lasts for one pass; whatever screen comes next gets its burst again.
        burstDue = true;
        Entry next;
        // Armed only for a numbered gameplay scene and while inputs are left, then disarmed
        // whatever playScreen() answers, so the probe does not act during a later burst or
        // rebuild.
        if (eventsLeft() && PlaybookRegistry::sceneNumber(entry->screen) > 0) {
            m_probe.arm();
        }
        const Autoplay::Played played = m_autoplay.playScreen(*entry, next);
        m_probe.disarm();
        if (!m_broken.empty()) {
            return fail("invariant broken: " + m_broken);
        }
        // A probe's home press takes the autoplay off its expected path, so it reports Stuck
        // though the game did nothing wrong. All four conditions together tell that case from a
        // real dead end, which fails just below.
        if (played == Autoplay::Played::Stuck && m_probe.wentHome() && !m_runner.hasEnded() &&
            runningScreen() == "MainMenu") {
            entry = recover(*entry); // home in the countdown: the scene again, from its start
            if (!entry) {
                return m_broken.empty() ? 1 : fail("invariant broken: " + m_broken);
            }
            burstDue = false;
            continue;
        }
        if (played == Autoplay::Played::Stuck) {
            return fail("the autoplay could not play on: " + m_autoplay.stuckReport());
        }
        if (played == Autoplay::Played::ChainEnd) {
            printRound();
            if (!eventsLeft()) {
                std::fprintf(m_out, "%s\n", m_autoplay.outcome().c_str());
                return 0;
            }
            // The search starts at the finished screen's own position, so a scene that entered
            // after it wins and starts the next round.
            entry = latestEntry(entry->position);
            if (!entry) {
                return fail("no screen is on after the end of the chain");
            }
            continue;
        }
        entry = next;
    }
}

// Readiness is awaited twice because a scene change can begin during the random wait. An early
// return reports nothing itself: play() looks at m_broken and hasEnded() afterwards.
void Monkey::burst() {
    if (!untilInputReady() || !frames(m_random.between(0, kMaxStartFrames)) || !untilInputReady()) {
        return;
    }
    engine::Director& director = engine::Director::instance();
    // Held weakly so the comparison below does not keep a replaced scene alive, which would change
    // the very lifetimes the listener check looks at.
    const engine::WeakPtr<engine::Scene> scene(director.getRunningScene());
    const int count = m_random.between(kMinBurst, kMaxBurst);
    for (int i = 0; i < count && eventsLeft(); ++i) {
        // The first input needs no gap, since the random wait has just gone before it.
        if (i > 0 && !frames(static_cast<int>(m_random.weighted({3, 4, 2, 1, 1})))) {
            return;
        }
        // Once a screen the burst led to is on, the burst is over.
        if (!director.isInTransition() && !director.getPendingScene() &&
            director.getRunningScene() != scene.get()) {
            return;
        }
        // Counted before the check, so a failure line names the input that caused it: if the very
        // first one breaks an invariant, the line says event 1.
        const RandomInput::Kind kind = m_input.makeOne();
        ++m_made;
        ++m_madeByKind[static_cast<size_t>(kind)];
        // Checked right after the input as well as after each frame, so a state that the next
        // frame would repair is still seen. The checks are skipped once the game has ended.
        if (m_runner.hasEnded() || !checkInvariants()) {
            return;
        }
    }
}

// Fingers are lifted first, so that the check that follows also covers touches left claimed and
// the new screen starts without a held finger.
std::optional<Monkey::Entry> Monkey::recover(const Entry& entry) {
    m_input.letGo();
    if (!checkInvariants()) {
        return std::nullopt;
    }
    const PlaybookRegistry& registry = PlaybookRegistry::instance();
    const Playbook* playbook = registry.find(entry.screen);
    if (!playbook || !playbook->create) {
        // Not to be built anew: the autoplay watches it, and the screen it hands over to, on.
        return untilInputReady() ? std::optional<Entry>(entry) : std::nullopt;
    }
    std::optional<Entry> rebuilt = rebuild(*playbook);
    // The dialog's stored state brings it back with the rebuilt scene, so it is closed there. The
    // second rebuild then gives the autoplay an entry whose trace starts after the dialog is gone.
    if (rebuilt && PlaybookRegistry::sceneNumber(playbook->screen) > 0 && inspect::exitDialogUp()) {
        closeExitDialog();
        rebuilt = rebuild(*playbook); // an entry with no dialog in its trace
    }
    return rebuilt;
}

// Compares playbooks, not names: with no factory on the current screen the wish is kept for a
// later pass; otherwise it is used up, even when the noted screen is already on or cannot be
// built.
std::optional<Monkey::Entry> Monkey::resume(const Entry& entry) {
    const PlaybookRegistry& registry = PlaybookRegistry::instance();
    const Playbook* here = registry.find(entry.screen);
    if (!here || !here->create) {
        return entry; // still in the start-up
    }
    const Playbook* resumed = registry.find(*m_resumeAt);
    m_resumeAt.reset();
    if (!resumed || !resumed->create || resumed == here) {
        return entry;
    }
    return rebuild(*resumed);
}

// The trace position is taken before the scene is shown, so that an earlier entry of the same
// screen cannot be mistaken for the new one. The checker is told first too, or a rebuild after
// home could count as a wrong scene following it.
std::optional<Monkey::Entry> Monkey::rebuild(const Playbook& playbook) {
    const size_t from = m_trace.end();
    m_invariants.hostChangesScene();
    GameRunner::showScene(playbook.create());
    std::optional<Entry> entry = m_autoplay.awaitScreen(from, playbook.screen, Step::kDefaultLimit);
    const bool ready = entry && untilInputReady();
    // Tested before `ready`, because a broken invariant also makes the wait fail; play() then
    // prints that cause rather than a misleading line about the screen.
    if (!m_broken.empty()) {
        return std::nullopt;
    }
    if (!ready) {
        fail(playbook.screen + " did not enter when built anew");
        return std::nullopt;
    }
    return entry;
}

// Each press is followed by 20 frames so the dialog can store its state before it is looked at
// again; four tries make at most 80 frames.
void Monkey::closeExitDialog() {
    Gestures gestures(m_runner);
    for (int i = 0; i < kMaxCloseTries && inspect::exitDialogUp(); ++i) {
        gestures.key(engine::KeyCode::KEY_BACK);
        if (!frames(kSettleFrames)) {
            return;
        }
    }
}

std::optional<Monkey::Entry> Monkey::relaunch() {
    if (!m_runner.stopReason().empty()) {
        return std::nullopt; // an invariant broke; m_broken says which
    }
    if (m_runner.exitStatus() != 0) {
        fail("the game ended the process with status " + std::to_string(m_runner.exitStatus()));
        return std::nullopt;
    }
    // Added before the runner launches again, since its time and frame counts are for the current
    // launch.
    m_earlierGameTime += m_runner.gameTime();
    m_earlierFrames += m_runner.gameFrames();
    const size_t from = m_trace.end();
    std::string error;
    m_invariants.hostChangesScene();
    if (!m_runner.relaunch(m_setup, error)) {
        fail("the game did not launch again: " + error);
        return std::nullopt;
    }
    ++m_relaunches;
    m_input.letGo(); // what the burst held ended with the process
    if (!checkStored("after the relaunch") || !checkInvariants()) {
        return std::nullopt;
    }
    // Called without a screen name, as the new launch may begin with a different screen than the
    // one the burst ran on.
    std::optional<Entry> entry = m_autoplay.awaitScreen(from, {}, Step::kDefaultLimit);
    if (!entry && m_broken.empty()) {
        fail("no screen entered after the relaunch");
    }
    return entry;
}

// Walks forward from match to match and keeps the last, restarting one past each hit so that the
// same event is not found again.
std::optional<Monkey::Entry> Monkey::latestEntry(size_t from) const {
    std::optional<Entry> latest;
    const auto isScene = [](const engine::TraceEvent& event) { return event.kind == "scene"; };
    for (std::optional<size_t> at = m_trace.find(from, isScene); at;
         at = m_trace.find(*at + 1, isScene)) {
        const engine::TraceEvent event = m_trace.at(*at);
        latest = Entry{event.field("name").asString(), *at, event.time};
    }
    return latest;
}

// Also gives up with false when a change lasts longer than the step limit, counted in frames so
// that the result repeats with the seed. The last line covers a game that ended with no change in
// progress.
bool Monkey::untilInputReady() {
    const engine::Director& director = engine::Director::instance();
    const int64_t start = m_runner.frames();
    while (director.isInTransition() || director.getPendingScene()) {
        if (m_runner.frames() - start >= framesFor(Step::kDefaultLimit) || !m_runner.tick()) {
            return false;
        }
    }
    return !m_runner.hasEnded();
}

bool Monkey::frames(int count) {
    return m_runner.tickFrames(count);
}

// Once m_broken is set this answers false without checking again, so later damage cannot hide the
// first cause. The settings are compared only on the first passing check after a scene change,
// which clears the flag observe() set.
bool Monkey::checkInvariants() {
    if (!m_broken.empty()) {
        return false;
    }
    ++m_checks;
    std::string broken = m_invariants.checkAll(fingersUp());
    if (broken.empty() && m_sceneChanged) {
        m_sceneChanged = false;
        return checkStored("at a scene change");
    }
    if (broken.empty()) {
        return true;
    }
    m_broken = std::move(broken);
    m_runner.stop(m_broken);
    return false;
}

// The probe is disarmed as soon as the inputs are spent, before it is asked for one, to keep the
// count within the budget. Its input comes after the first check and so needs a second one; it is
// counted as a Back or a NodeTap beside the bursts' own.
bool Monkey::afterFrame() {
    if (!checkInvariants()) {
        return false;
    }
    if (!eventsLeft()) {
        m_probe.disarm();
    }
    const std::optional<HandOverProbe::Input> input = m_probe.afterFrame();
    if (!input) {
        return true;
    }
    const RandomInput::Kind kind =
        *input == HandOverProbe::Input::Back ? RandomInput::Kind::Back : RandomInput::Kind::NodeTap;
    ++m_made;
    ++m_madeByKind[static_cast<size_t>(kind)];
    return checkInvariants();
}

// `when` becomes part of the line, as in "no stored setting lost: after the relaunch, ...".
bool Monkey::checkStored(const char* when) {
    const std::string lost = m_witness.verify(engine::SettingsStore::instance());
    if (lost.empty()) {
        return true;
    }
    m_broken = std::string("no stored setting lost: ") + when + ", " + lost;
    m_runner.stop(m_broken);
    return false;
}

// Called from inside the trace, so it only records; the comparison with the store waits for the
// next checkInvariants(). Rebuilt screens enter like others and add to the visits.
void Monkey::observe(const engine::TraceEvent& event) {
    m_witness.observe(event);
    m_invariants.observe(event);
    if (event.kind == "scene") {
        ++m_visits[event.field("name").asString()];
        m_sceneChanged = true;
    }
}

// A single finger still down makes this false, and checkAll() then leaves out the stuck-finger
// check, as a claimed touch is normal at that moment.
bool Monkey::fingersUp() const {
    for (int i = 0; i < GameRunner::kFingerCount; ++i) {
        if (m_runner.finger(i).isDown()) {
            return false;
        }
    }
    return true;
}

std::string Monkey::runningScreen() const {
    const engine::Scene* scene = engine::Director::instance().getRunningScene();
    return scene ? scene->traceName() : std::string("none");
}

// Returns 1 so that play() can return it directly; the helpers that answer with an optional drop
// it and return none. The time printed is the director's, for the current launch, unlike
// gameTime().
int Monkey::fail(const std::string& what) {
    std::fprintf(m_errors,
                 "dairy monkey: %s (seed %" PRIu64 ", event %" PRId64 ", screen %s, game time %.3f "
                 "s)\n",
                 what.c_str(), m_options.seed, m_made, runningScreen().c_str(),
                 engine::Director::instance().getTime());
    std::fflush(m_errors);
    return 1;
}

// With 500 inputs made by the end of round one and 1200 by the end of round two, the second line
// says 1200 so far and 700 in this round.
void Monkey::printRound() {
    ++m_rounds;
    std::fprintf(m_out,
                 "round %d: the chain was played to its end; %" PRId64 " events so far (%" PRId64
                 " in this round), %d relaunch%s, %.1f s of game time\n",
                 m_rounds, m_made, m_made - m_madeAtRoundStart, m_relaunches,
                 m_relaunches == 1 ? "" : "es", gameTime());
    std::fflush(m_out);
    m_madeAtRoundStart = m_made;
}

void Monkey::printSummary() const {
    std::string kinds;
    for (size_t i = 0; i < RandomInput::kKindCount; ++i) {
        kinds += (kinds.empty() ? "" : ", ") +
                 std::string(RandomInput::kindName(static_cast<RandomInput::Kind>(i))) + " " +
                 std::to_string(m_madeByKind[i]);
    }
    std::string visits;
    size_t chainVisited = 0;
    const auto& chain = PlaybookRegistry::chain();
    // Chain screens come first, in chain order and with 0 for one not entered, so gaps show; the
    // loop after it adds the visited screens outside the chain.
    for (const std::string& screen : chain) {
        const auto it = m_visits.find(screen);
        const int64_t count = it == m_visits.end() ? 0 : it->second;
        chainVisited += count > 0 ? 1 : 0;
        visits += (visits.empty() ? "" : ", ") + screen + " " + std::to_string(count);
    }
    for (const auto& [screen, count] : m_visits) {
        if (PlaybookRegistry::chainIndex(screen) < 0) {
            visits += ", " + screen + " " + std::to_string(count);
        }
    }
    std::fprintf(m_out, "summary\n");
    std::fprintf(m_out, "  random events:      %" PRId64 " (%s)\n", m_made, kinds.c_str());
    std::fprintf(m_out, "  screens visited:    %zu of the chain's %zu (%s)\n", chainVisited,
                 chain.size(), visits.c_str());
    std::fprintf(m_out, "  rounds of the chain: %d\n", m_rounds);
    std::fprintf(m_out, "  relaunches:         %d\n", m_relaunches);
    std::fprintf(m_out, "  background/foreground: %zu/%zu\n", m_input.backgrounds(),
                 m_input.backgrounds());
    std::fprintf(m_out, "  game time:          %.1f s (%" PRIu64 " frames) in %d launch%s\n",
                 gameTime(), gameFrames(), m_relaunches + 1, m_relaunches == 0 ? "" : "es");
    std::fprintf(m_out, "  invariants checked: %" PRId64 " times (after every event and frame)\n",
                 m_checks);
    std::fprintf(m_out, "  stored settings:    %zu keys, read back as last written\n",
                 m_witness.keyCount());
    std::fprintf(m_out, "  effects:            %zu\n", m_trace.count("effect"));
    std::fprintf(m_out, "  messages to Java:   %zu\n", m_trace.count("java-out"));
    std::fprintf(m_out, "  messages from Java: %zu\n", m_trace.count("java-in"));
    std::fprintf(m_out,
                 "  garbled replies:    %zu sent as the Java side's, %zu refused by the game\n",
                 m_garbled.sent(), m_garbled.refused());
    std::fflush(m_out);
}

// Launches of 40 s and 25 s followed by 10 s in the current one give 75 s; relaunch() keeps the
// first part of the sum.
double Monkey::gameTime() const {
    return m_earlierGameTime + m_runner.gameTime();
}

uint64_t Monkey::gameFrames() const {
    return m_earlierFrames + m_runner.gameFrames();
}

} // namespace host

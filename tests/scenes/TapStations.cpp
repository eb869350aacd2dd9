/*
 * Holds the expected course of six tap scenes as data and the fixture helpers that play a scene
 * along it. A test picks a station, start() runs its scene, and playSteps() waits for each step to
 * show that it is armed and then touches its node. What happened is read in two ways: from the
 * trace of events since a mark, for sounds and animations in their order, and from the audio
 * recorder and the timeline, for what holds at this moment. The position in the step table is kept
 * between calls, so a test can stop between two touches, look, and go on.
 */
#include "TapStations.h"

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/Timeline.h"
#include "game/scenes/play/GamePlayScene.h"
#include "game/scenes/play/GamePlaySceneEight.h"
#include "game/scenes/play/GamePlaySceneEleven.h"
#include "game/scenes/play/GamePlaySceneNine.h"
#include "game/scenes/play/GamePlaySceneTen.h"
#include "game/scenes/play/GamePlaySceneThirteen.h"
#include "game/scenes/play/GamePlaySceneTwelve.h"

#include <cmath>

namespace tap_test {

namespace {
// The sounds are listed in the form in which soundsSince() writes them, so a row's list can be
// compared with the log directly. The order within a list matters: where a touch gives the
// selection sound and others, the selection sound stands first.
const std::string kSel = "sounds/selection.mp3";
const std::string kCheer = "sounds/cheer.mp3";
const std::string kCompletion = "sounds/completion.mp3";
// Not a file but the word soundsSince() writes for a stop of the effects. The tables and the log
// use this one constant, so a stop can be expected at its exact place among the sounds, as in the
// Grinder's ending, where it comes before the cheer.
const std::string kStop = "stop";

// The ending of every station but the last two: cheer 2 s after the last touch, the next
// indicator half a second later.
const std::vector<Moment> kPlainEnding = {
    {.after = 2, .sounds = {kCheer}, .completes = false},
    {.after = 2.5, .sounds = {kCompletion}, .completes = true}};
} // namespace

// googletest finds this by its name and the argument's namespace when it has to print a station,
// for instance as a test's parameter. Without it the struct would be printed as raw bytes.
void PrintTo(const StationCase& station, std::ostream* os) {
    *os << station.name;
}

// Times are in seconds and armedAfter counts from the touch before, or from the start for the
// first step. MilkPouring's steps add up to 6 + 3 + 3 + 3 + 2 + 2 + 2 = 21 s, if each touch comes
// as soon as it can. The times in .ending all count from the last touch and not from each other,
// so its cheer comes at 23 s and its completion at 23.5 s.
const std::vector<StationCase>& stations() {
    // The stations stand in playing order, and each .nextScreen is the .screen of the entry after
    // it; the last has null. The table copies the strings and the ending defined above, so it must
    // not be asked for by another file's static initialiser, which could run before they exist. A
    // looping sound can outlast its step: the gas lit by WheelAndBurner's third touch burns
    // through the fourth step and is stopped by the fifth touch, 2 + 2 = 4 s later at the
    // earliest.
    static const std::vector<StationCase> all = {
        {.name = "MilkPouring",
         .screen = "GamePlaySceneEight",
         .createScene = &GamePlaySceneEight::createScene,
         .clicks = false,
         .steps = {{.node = "jar",
                    .hint = "jar1Indi",
                    .hand = nullptr,
                    .armedAfter = 6,
                    .onArm = {},
                    .work = "jar1W",
                    .onHit = {kSel, "sounds/plenwick/pour2.mp3"}},
                   {.node = "jar",
                    .hint = "jar1Indi",
                    .hand = nullptr,
                    .armedAfter = 3,
                    .onArm = {},
                    .work = "jar1W",
                    .onHit = {kSel, "sounds/plenwick/pour2.mp3"}},
                   {.node = "jar",
                    .hint = "jar1Indi",
                    .hand = nullptr,
                    .armedAfter = 3,
                    .onArm = {},
                    .work = "jar1W",
                    .onHit = {kSel, "sounds/plenwick/pour2.mp3"}},
                   {.node = "jar",
                    .hint = "jar1Indi",
                    .hand = nullptr,
                    .armedAfter = 3,
                    .onArm = {},
                    .work = "jar1W",
                    .onHit = {kSel, "sounds/plenwick/pour2.mp3"}},
                   {.node = "wheel1",
                    .hint = "wheel1Ani",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheel1W",
                    .onHit = {kSel}},
                   {.node = "wheel2",
                    .hint = "wheel2Ani",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheel2W",
                    .onHit = {kSel}},
                   {.node = "wheel3",
                    .hint = "wheel3Ani",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheel3W",
                    .onHit = {kSel}}},
         .ending = kPlainEnding,
         .nextScreen = "GamePlaySceneNine"},
        {.name = "WheelAndBurner",
         .screen = "GamePlaySceneNine",
         .createScene = &GamePlaySceneNine::createScene,
         .clicks = true,
         .steps = {{.node = "wheel1",
                    .hint = "ani1",
                    .hand = nullptr,
                    .armedAfter = 0,
                    .onArm = {},
                    .work = "wheelW1",
                    .onHit = {kSel}},
                   {.node = "wheel2",
                    .hint = "ani2",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheelW2",
                    .onHit = {kSel, "sounds/plenwick/pour2.mp3"}},
                   {.node = "wheel3",
                    .hint = "ani3",
                    .hand = nullptr,
                    .armedAfter = 3.33,
                    .onArm = {},
                    .work = "wheelW3",
                    .onHit = {kSel, "sounds/plenwick/fire gun.mp3",
                              "loop:sounds/plenwick/gas_burning.mp3"}},
                   {.node = "wheel4",
                    .hint = "ani4",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheelW4",
                    .onHit = {kSel}},
                   {.node = "wheel3",
                    .hint = "ani5",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheelW5",
                    .onHit = {kSel, kStop}}},
         .ending = kPlainEnding,
         .nextScreen = "GamePlaySceneTen"},
        {.name = "MachineSwitches",
         .screen = "GamePlaySceneTen",
         .createScene = &GamePlaySceneTen::createScene,
         .clicks = true,
         .steps = {{.node = "wheel1",
                    .hint = "handAni1",
                    .hand = nullptr,
                    .armedAfter = 4,
                    .onArm = {},
                    .work = "wheelW1",
                    .onHit = {kSel}},
                   {.node = "wheel2",
                    .hint = "handAni2",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheelW2",
                    .onHit = {kSel}},
                   {.node = "off1",
                    .hint = "handAniBtn1",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "vibrate1",
                    .onHit = {"sounds/switch1.mp3", "loop:sounds/plenwick/machine.mp3"}},
                   {.node = "wheel3",
                    .hint = "handAni3",
                    .hand = nullptr,
                    .armedAfter = 3,
                    .onArm = {kStop},
                    .work = "wheelW3",
                    .onHit = {kSel, kStop}},
                   {.node = "wheel4",
                    .hint = "handAni4",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheelW4",
                    .onHit = {kSel}},
                   {.node = "off2",
                    .hint = "handAniBtn2",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "vibrate2",
                    .onHit = {kSel, "sounds/switch1.mp3", "sounds/plenwick/machine.mp3"}},
                   {.node = "wheel5",
                    .hint = "handAni5",
                    .hand = nullptr,
                    .armedAfter = 3,
                    .onArm = {kStop},
                    .work = "wheelW5",
                    .onHit = {kSel, kStop}}},
         .ending = kPlainEnding,
         .nextScreen = "GamePlaySceneEleven"},
        {.name = "PouringButtons",
         .screen = "GamePlaySceneEleven",
         .createScene = &GamePlaySceneEleven::createScene,
         .clicks = true,
         .steps = {{.node = "wheel1",
                    .hint = "handAni1",
                    .hand = nullptr,
                    .armedAfter = 0,
                    .onArm = {},
                    .work = "wheelW1",
                    .onHit = {kSel}},
                   {.node = "wheel2",
                    .hint = "handAni2",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheelW2",
                    .onHit = {kSel}},
                   {.node = "btn1",
                    .hint = "handAni3",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "machineW1",
                    .onHit = {kSel, "sounds/switch1.mp3", "loop:sounds/plenwick/pour1.mp3"}},
                   {.node = "wheel3",
                    .hint = "handAni4",
                    .hand = nullptr,
                    .armedAfter = 3.33,
                    .onArm = {kStop},
                    .work = "wheelW3",
                    .onHit = {kSel}},
                   {.node = "btn2",
                    .hint = "handAni5",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "machineW2",
                    .onHit = {kSel, "sounds/switch1.mp3", "loop:sounds/plenwick/pour1.mp3"}},
                   {.node = "wheel6",
                    .hint = "handAni6",
                    .hand = nullptr,
                    .armedAfter = 3.33,
                    .onArm = {kStop},
                    .work = "wheelW4",
                    .onHit = {kSel, "loop:sounds/plenwick/machine.mp3"}},
                   {.node = "wheel4",
                    .hint = "handAni7",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {kStop},
                    .work = "wheelW5",
                    .onHit = {kSel}}},
         .ending = kPlainEnding,
         .nextScreen = "GamePlaySceneTwelve"},
        {.name = "Grinder",
         .screen = "GamePlaySceneTwelve",
         .createScene = &GamePlaySceneTwelve::createScene,
         .clicks = true,
         .steps = {{.node = "wheel1",
                    .hint = "indi1",
                    .hand = nullptr,
                    .armedAfter = 4,
                    .onArm = {},
                    .work = "wheel1W",
                    .onHit = {kSel}},
                   {.node = "wheel2",
                    .hint = "indi2",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheel2W",
                    .onHit = {kSel, "sounds/plenwick/handle_chair.mp3"}},
                   {.node = "wheel3",
                    .hint = "indi3",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheel3W",
                    .onHit = {kSel, "sounds/plenwick/handle_chair.mp3"}},
                   {.node = "wheel4",
                    .hint = "indi4",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheel4W",
                    .onHit = {kSel, "sounds/plenwick/handle_chair.mp3"}},
                   {.node = "grinder_pipe1",
                    .hint = "btnIndi1",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "machine1",
                    .onHit = {kSel, "sounds/plenwick/machine.mp3"}},
                   {.node = "grinder_pipe2",
                    .hint = "btnIndi2",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {kStop},
                    .work = "machine2",
                    .onHit = {kSel, "sounds/plenwick/machine.mp3"}},
                   {.node = "grinder_pipe3",
                    .hint = "btnIndi3",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {kStop},
                    .work = "machine3",
                    .onHit = {kSel, "sounds/plenwick/machine.mp3"}}},
         .ending = {{.after = 2, .sounds = {kStop, kCheer}, .completes = false},
                    {.after = 2.5, .sounds = {kCompletion}, .completes = true}},
         .nextScreen = "GamePlaySceneThirteen"},
        {.name = "PackingMachines",
         .screen = "GamePlaySceneThirteen",
         .createScene = &GamePlaySceneThirteen::createScene,
         .clicks = true,
         .steps = {{.node = "wheel1",
                    .hint = "handAni1",
                    .hand = nullptr,
                    .armedAfter = 4,
                    .onArm = {},
                    .work = "wheelW1",
                    .onHit = {kSel}},
                   {.node = "wheel2",
                    .hint = "handAni2",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "wheelW2",
                    .onHit = {kSel}},
                   {.node = "off1",
                    .hint = "handIndi3",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {},
                    .work = "machine1",
                    .onHit = {"sounds/plenwick/switch1.mp3"}},
                   {.node = "off1",
                    .hint = nullptr,
                    .hand = "handPa1",
                    .armedAfter = 2,
                    .onArm = {"sounds/plenwick/awesome.mp3"},
                    .work = "machine1a",
                    .onHit = {"sounds/plenwick/switch1.mp3"}},
                   {.node = "off2",
                    .hint = "handIndi4",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {"sounds/plenwick/awesome.mp3"},
                    .work = "machine2",
                    .onHit = {"sounds/plenwick/switch1.mp3"}},
                   {.node = "off2",
                    .hint = nullptr,
                    .hand = "handPa2",
                    .armedAfter = 2,
                    .onArm = {"sounds/plenwick/impressive.mp3"},
                    .work = "machine2a",
                    .onHit = {"sounds/plenwick/switch1.mp3"}},
                   {.node = "off3",
                    .hint = "handIndi5",
                    .hand = nullptr,
                    .armedAfter = 2,
                    .onArm = {"sounds/plenwick/impressive.mp3"},
                    .work = "machine3",
                    .onHit = {"sounds/plenwick/switch1.mp3"}},
                   {.node = "off3",
                    .hint = nullptr,
                    .hand = "handPa3",
                    .armedAfter = 2,
                    .onArm = {"sounds/plenwick/impressive.mp3"},
                    .work = "machine3a",
                    .onHit = {"sounds/plenwick/switch1.mp3"}}},
         .ending = {{.after = 1,
                     .sounds = {"sounds/plenwick/my_favorite-02.mp3",
                                "loop:sounds/plenwick/machine.mp3"},
                     .completes = false},
                    {.after = 6, .sounds = {kStop, kCheer}, .completes = false},
                    {.after = 6.5, .sounds = {kCompletion}, .completes = true}},
         .nextScreen = nullptr},
    };
    return all;
}

// Names are compared exactly, and the reference points into the static table, so it stays valid
// for the whole run and can be handed to start().
const StationCase& station(const std::string& name) {
    for (const StationCase& candidate : stations()) {
        if (name == candidate.name) {
            return candidate;
        }
    }
    // A misspelt name fails the test but does not end it, and the function still owes its caller a
    // reference. The first station stands in, so later failures in the same test may be about
    // MilkPouring and not about the station that was asked for.
    ADD_FAILURE() << "no station " << name;
    return stations().front();
}

// Comes before the other helpers that work through the steps. Only the address of the station is
// kept, so the entry must live as long as the test uses it; entries of stations() do, a temporary
// would not.
void TapStationTest::start(const StationCase& station) {
    m_station = &station;
    // The count of steps played belongs to the scene that is running, so it goes back to 0 with
    // each new start. Otherwise playSteps() would skip the first touches of the new scene.
    m_played = 0;
    prepareDevice();
    director().runWithScene(station.createScene());
    // A failed ASSERT leaves only this function, and the calling SetUp or test goes on unless it
    // looks for the failure itself. The comparison makes a wrong scene show up here and not as a
    // step that never gets armed.
    ASSERT_EQ(runningScreen(), station.screen);
}

// The index counts from 0, while the messages and the tests count steps from 1. An index past the
// table throws through at() and does not read beyond it.
bool TapStationTest::showsArmed(size_t index) const {
    const StepCase& step = current().steps.at(index);
    // Each row of the tables has either a hand or a hint, and the other one is null. The branch
    // must return for a row with a hand, since its null hint must not reach the comparison of
    // names below.
    if (step.hand) {
        const engine::Node* hand = find(step.hand);
        // A hand that is missing from the scene counts as not armed, so the wait in playSteps()
        // runs out and reports the step.
        return hand && hand->isVisible();
    }
    const engine::Timeline& scene = timeline();
    // The name alone would not do: the hint has to be running and looping as well, so an animation
    // that has stopped, or one played a single time, is not taken for an invitation to touch.
    // MilkPouring's first four steps share the hint jar1Indi, and each of them waits for it to be
    // showing again.
    return scene.getCurrentAnimation() == step.hint && scene.isPlaying() && scene.isLooping();
}

// The count is a total from the start of the scene and not a number of further steps. After
// playSteps(7), playSteps(8) makes one touch, the eighth, and a second playSteps(8) makes none. A
// count above the length of the table throws at the first step that is not there.
void TapStationTest::playSteps(size_t count) {
    for (; m_played < count; ++m_played) {
        const StepCase& step = current().steps.at(m_played);
        // The wait ends as soon as the step shows as armed, and the extra second is only slack: a
        // step due after 3.33 s may take up to 4.33 s. Arming late within that second, or too
        // early, passes here, so exact times need a check of their own. On failure m_played stays
        // at this step, and a later call tries it again.
        ASSERT_TRUE(tickUntil([this] { return showsArmed(m_played); }, step.armedAfter + 1))
            << current().name << " step " << m_played + 1;
        tap(step.node);
    }
}

// Works from any point of the scene, since playSteps() makes only the touches still to come. If
// the ending has already begun, however, its full length is waited for once more.
void TapStationTest::playToTheEnd() {
    playSteps(current().steps.size());
    // The moments of an ending count from the last touch and the latest stands last, so its time
    // alone covers the whole ending: 2.5 s for a plain one, 6.5 s for PackingMachines. They are
    // not to be added up.
    tickFrames(frames(current().ending.back().after));
    ASSERT_TRUE(mustFind("nextIndi")->isVisible());
}

// The mark is a position in the trace, taken before the action under test, and events from that
// position on are included. The result tells what was started or stopped and in which order, not
// what can still be heard; sounding() and soundingEffects() answer that.
std::vector<std::string> TapStationTest::soundsSince(size_t mark) const {
    std::vector<std::string> out;
    const auto& events = trace().events();
    for (size_t i = mark; i < events.size(); ++i) {
        const engine::TraceEvent& event = events[i];
        if (event.kind == "effect") {
            // A looping start is told from a single one by its prefix, so pour1.mp3 started as a
            // loop reads "loop:sounds/plenwick/pour1.mp3". A sound that should loop but is played
            // once therefore does not match its row.
            out.push_back((event.field("loop").asBool() ? "loop:" : "") +
                          event.field("path").asString());
        } else if (event.kind == "stop-effects") {
            // The entry carries no path, so it says that effects were stopped at this point and
            // not which ones were playing.
            out.push_back(kStop);
        }
    }
    return out;
}

// Reads the trace from the mark on as soundsSince() does, but keeps only the starts and the holds
// of animations. An empty result means that the timeline was given nothing new since the mark.
std::vector<std::string> TapStationTest::animationsSince(size_t mark) const {
    std::vector<std::string> out;
    const auto& events = trace().events();
    for (size_t i = mark; i < events.size(); ++i) {
        const engine::TraceEvent& event = events[i];
        if (event.kind == "anim") {
            out.push_back(event.field("name").asString());
        } else if (event.kind == "anim-hold") {
            // A hold is written with its frame, so a timeline held at frame 1020 gives "hold:1020"
            // and cannot be mistaken for the start of an animation.
            out.push_back("hold:" + std::to_string(event.field("frame").asInt()));
        }
    }
    return out;
}

// Asks the recording back end about this very moment, so the answer changes as the clock is
// ticked. The recorder has to be the audio back end in use.
bool TapStationTest::sounding(const std::string& path) {
    return engine::AudioEngine::instance().recorder()->isSounding(path);
}

// Gives the paths alone: a looping sound appears here without the "loop:" that soundsSince() puts
// before it, so the lists of the two are not interchangeable. The order is the recorder's, and
// tests that compare the whole list depend on it.
std::vector<std::string> TapStationTest::soundingEffects() {
    std::vector<std::string> paths;
    for (const engine::SoundingEffect& effect :
         engine::AudioEngine::instance().recorder()->soundingEffects()) {
        paths.push_back(effect.path);
    }
    return paths;
}

// Call it only while a gameplay scene is running. It looks the running layer up afresh each time,
// so the reference should not be kept across a change of scene.
const engine::Timeline& TapStationTest::timeline() {
    const auto* scene = dynamic_cast<GamePlayScene*>(runningLayer());
    EXPECT_NE(scene, nullptr) << runningScreen() << " is no gameplay scene";
    return *scene->getSceneTimeline();
}

} // namespace tap_test

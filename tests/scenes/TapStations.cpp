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
const std::string kSel = "sounds/selection.mp3";
const std::string kCheer = "sounds/cheer.mp3";
const std::string kCompletion = "sounds/completion.mp3";
const std::string kStop = "stop";

// The ending of every station but the last two: cheer 2 s after the last touch, the next
// indicator half a second later.
const std::vector<Moment> kPlainEnding = {{2, {kCheer}, false}, {2.5, {kCompletion}, true}};
} // namespace

void PrintTo(const StationCase& station, std::ostream* os) {
    *os << station.name;
}

const std::vector<StationCase>& stations() {
    static const std::vector<StationCase> all = {
        {"MilkPouring",
         "GamePlaySceneEight",
         &GamePlaySceneEight::createScene,
         false,
         {{"jar", "jar1Indi", nullptr, 6, {}, "jar1W", {kSel, "sounds/plenwick/pour2.mp3"}},
          {"jar", "jar1Indi", nullptr, 3, {}, "jar1W", {kSel, "sounds/plenwick/pour2.mp3"}},
          {"jar", "jar1Indi", nullptr, 3, {}, "jar1W", {kSel, "sounds/plenwick/pour2.mp3"}},
          {"jar", "jar1Indi", nullptr, 3, {}, "jar1W", {kSel, "sounds/plenwick/pour2.mp3"}},
          {"wheel1", "wheel1Ani", nullptr, 2, {}, "wheel1W", {kSel}},
          {"wheel2", "wheel2Ani", nullptr, 2, {}, "wheel2W", {kSel}},
          {"wheel3", "wheel3Ani", nullptr, 2, {}, "wheel3W", {kSel}}},
         kPlainEnding,
         "GamePlaySceneNine"},
        {"WheelAndBurner",
         "GamePlaySceneNine",
         &GamePlaySceneNine::createScene,
         true,
         {{"wheel1", "ani1", nullptr, 0, {}, "wheelW1", {kSel}},
          {"wheel2", "ani2", nullptr, 2, {}, "wheelW2", {kSel, "sounds/plenwick/pour2.mp3"}},
          {"wheel3",
           "ani3",
           nullptr,
           3.33,
           {},
           "wheelW3",
           {kSel, "sounds/plenwick/fire gun.mp3", "loop:sounds/plenwick/gas_burning.mp3"}},
          {"wheel4", "ani4", nullptr, 2, {}, "wheelW4", {kSel}},
          {"wheel3", "ani5", nullptr, 2, {}, "wheelW5", {kSel, kStop}}},
         kPlainEnding,
         "GamePlaySceneTen"},
        {"MachineSwitches",
         "GamePlaySceneTen",
         &GamePlaySceneTen::createScene,
         true,
         {{"wheel1", "handAni1", nullptr, 4, {}, "wheelW1", {kSel}},
          {"wheel2", "handAni2", nullptr, 2, {}, "wheelW2", {kSel}},
          {"off1",
           "handAniBtn1",
           nullptr,
           2,
           {},
           "vibrate1",
           {"sounds/switch1.mp3", "loop:sounds/plenwick/machine.mp3"}},
          {"wheel3", "handAni3", nullptr, 3, {kStop}, "wheelW3", {kSel, kStop}},
          {"wheel4", "handAni4", nullptr, 2, {}, "wheelW4", {kSel}},
          {"off2",
           "handAniBtn2",
           nullptr,
           2,
           {},
           "vibrate2",
           {kSel, "sounds/switch1.mp3", "sounds/plenwick/machine.mp3"}},
          {"wheel5", "handAni5", nullptr, 3, {kStop}, "wheelW5", {kSel, kStop}}},
         kPlainEnding,
         "GamePlaySceneEleven"},
        {"PouringButtons",
         "GamePlaySceneEleven",
         &GamePlaySceneEleven::createScene,
         true,
         {{"wheel1", "handAni1", nullptr, 0, {}, "wheelW1", {kSel}},
          {"wheel2", "handAni2", nullptr, 2, {}, "wheelW2", {kSel}},
          {"btn1",
           "handAni3",
           nullptr,
           2,
           {},
           "machineW1",
           {kSel, "sounds/switch1.mp3", "loop:sounds/plenwick/pour1.mp3"}},
          {"wheel3", "handAni4", nullptr, 3.33, {kStop}, "wheelW3", {kSel}},
          {"btn2",
           "handAni5",
           nullptr,
           2,
           {},
           "machineW2",
           {kSel, "sounds/switch1.mp3", "loop:sounds/plenwick/pour1.mp3"}},
          {"wheel6",
           "handAni6",
           nullptr,
           3.33,
           {kStop},
           "wheelW4",
           {kSel, "loop:sounds/plenwick/machine.mp3"}},
          {"wheel4", "handAni7", nullptr, 2, {kStop}, "wheelW5", {kSel}}},
         kPlainEnding,
         "GamePlaySceneTwelve"},
        {"Grinder",
         "GamePlaySceneTwelve",
         &GamePlaySceneTwelve::createScene,
         true,
         {{"wheel1", "indi1", nullptr, 4, {}, "wheel1W", {kSel}},
          {"wheel2",
           "indi2",
           nullptr,
           2,
           {},
           "wheel2W",
           {kSel, "sounds/plenwick/handle_chair.mp3"}},
          {"wheel3",
           "indi3",
           nullptr,
           2,
           {},
           "wheel3W",
           {kSel, "sounds/plenwick/handle_chair.mp3"}},
          {"wheel4",
           "indi4",
           nullptr,
           2,
           {},
           "wheel4W",
           {kSel, "sounds/plenwick/handle_chair.mp3"}},
          {"grinder_pipe1",
           "btnIndi1",
           nullptr,
           2,
           {},
           "machine1",
           {kSel, "sounds/plenwick/machine.mp3"}},
          {"grinder_pipe2",
           "btnIndi2",
           nullptr,
           2,
           {kStop},
           "machine2",
           {kSel, "sounds/plenwick/machine.mp3"}},
          {"grinder_pipe3",
           "btnIndi3",
           nullptr,
           2,
           {kStop},
           "machine3",
           {kSel, "sounds/plenwick/machine.mp3"}}},
         {{2, {kStop, kCheer}, false}, {2.5, {kCompletion}, true}},
         "GamePlaySceneThirteen"},
        {"PackingMachines",
         "GamePlaySceneThirteen",
         &GamePlaySceneThirteen::createScene,
         true,
         {{"wheel1", "handAni1", nullptr, 4, {}, "wheelW1", {kSel}},
          {"wheel2", "handAni2", nullptr, 2, {}, "wheelW2", {kSel}},
          {"off1", "handIndi3", nullptr, 2, {}, "machine1", {"sounds/plenwick/switch1.mp3"}},
          {"off1",
           nullptr,
           "handPa1",
           2,
           {"sounds/plenwick/awesome.mp3"},
           "machine1a",
           {"sounds/plenwick/switch1.mp3"}},
          {"off2",
           "handIndi4",
           nullptr,
           2,
           {"sounds/plenwick/awesome.mp3"},
           "machine2",
           {"sounds/plenwick/switch1.mp3"}},
          {"off2",
           nullptr,
           "handPa2",
           2,
           {"sounds/plenwick/impressive.mp3"},
           "machine2a",
           {"sounds/plenwick/switch1.mp3"}},
          {"off3",
           "handIndi5",
           nullptr,
           2,
           {"sounds/plenwick/impressive.mp3"},
           "machine3",
           {"sounds/plenwick/switch1.mp3"}},
          {"off3",
           nullptr,
           "handPa3",
           2,
           {"sounds/plenwick/impressive.mp3"},
           "machine3a",
           {"sounds/plenwick/switch1.mp3"}}},
         {{1, {"sounds/plenwick/my_favorite-02.mp3", "loop:sounds/plenwick/machine.mp3"}, false},
          {6, {kStop, kCheer}, false},
          {6.5, {kCompletion}, true}},
         nullptr},
    };
    return all;
}

const StationCase& station(const std::string& name) {
    for (const StationCase& candidate : stations()) {
        if (name == candidate.name) {
            return candidate;
        }
    }
    ADD_FAILURE() << "no station " << name;
    return stations().front();
}

void TapStationTest::start(const StationCase& station) {
    m_station = &station;
    m_played = 0;
    prepareDevice();
    director().runWithScene(station.createScene());
    ASSERT_EQ(runningScreen(), station.screen);
}

bool TapStationTest::showsArmed(size_t index) const {
    const StepCase& step = current().steps.at(index);
    if (step.hand) {
        const engine::Node* hand = find(step.hand);
        return hand && hand->isVisible();
    }
    const engine::Timeline& scene = timeline();
    return scene.getCurrentAnimation() == step.hint && scene.isPlaying() && scene.isLooping();
}

void TapStationTest::playSteps(size_t count) {
    for (; m_played < count; ++m_played) {
        const StepCase& step = current().steps.at(m_played);
        ASSERT_TRUE(tickUntil([this] { return showsArmed(m_played); }, step.armedAfter + 1))
            << current().name << " step " << m_played + 1;
        tap(step.node);
    }
}

void TapStationTest::playToTheEnd() {
    playSteps(current().steps.size());
    tickFrames(frames(current().ending.back().after));
    ASSERT_TRUE(mustFind("nextIndi")->isVisible());
}

std::vector<std::string> TapStationTest::soundsSince(size_t mark) const {
    std::vector<std::string> out;
    const auto& events = trace().events();
    for (size_t i = mark; i < events.size(); ++i) {
        const engine::TraceEvent& event = events[i];
        if (event.kind == "effect") {
            out.push_back((event.field("loop").asBool() ? "loop:" : "") +
                          event.field("path").asString());
        } else if (event.kind == "stop-effects") {
            out.push_back(kStop);
        }
    }
    return out;
}

std::vector<std::string> TapStationTest::animationsSince(size_t mark) const {
    std::vector<std::string> out;
    const auto& events = trace().events();
    for (size_t i = mark; i < events.size(); ++i) {
        const engine::TraceEvent& event = events[i];
        if (event.kind == "anim") {
            out.push_back(event.field("name").asString());
        } else if (event.kind == "anim-hold") {
            out.push_back("hold:" + std::to_string(event.field("frame").asInt()));
        }
    }
    return out;
}

bool TapStationTest::sounding(const std::string& path) {
    return engine::AudioEngine::instance().recorder()->isSounding(path);
}

std::vector<std::string> TapStationTest::soundingEffects() {
    std::vector<std::string> paths;
    for (const engine::SoundingEffect& effect :
         engine::AudioEngine::instance().recorder()->soundingEffects()) {
        paths.push_back(effect.path);
    }
    return paths;
}

const engine::Timeline& TapStationTest::timeline() {
    const auto* scene = dynamic_cast<GamePlayScene*>(runningLayer());
    EXPECT_NE(scene, nullptr) << runningScreen() << " is no gameplay scene";
    return *scene->getSceneTimeline();
}

} // namespace tap_test

#include "game/scenes/play/GamePlaySceneThirteen.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneFourteen.h"
#include "game/scenes/play/SharedSetups.h"

using engine::AssetRequirement;
using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "scene13.csb";
constexpr const char* kSwitch = "sounds/plenwick/switch1.mp3";
constexpr const char* kAwesome = "sounds/plenwick/awesome.mp3";
constexpr const char* kImpressive = "sounds/plenwick/impressive.mp3";
// Where the timeline waits for the last press: the wrapped butter at the wrapper.
constexpr int kWrappedFrame = 1020;

const GamePlaySetup kSetup =
    setupOf(shared_setups::kTapStation, kEditorFile, &GamePlaySceneFourteen::createScene);
const GamePlayLink<GamePlaySceneThirteen> kLink(kSetup);

const TapAction kIntro[] = {play("dialogueAni"), delay(4), armNext(), playLooping("handAni1")};

// Each switch is pressed twice; a bobbing hand shows the second press, and hiding the hand later
// leaves it bobbing out of sight. The first four steps play their sound before disarming, the
// last four after their work animation; nothing on screen shows the difference.
const TapStep kSteps[] = {
    workStep({.node = "wheel1", .work = "wheelW1", .seconds = 2, .nextHint = "handAni2"}),
    workStep({.node = "wheel2", .work = "wheelW2", .seconds = 2, .nextHint = "handIndi3"}),
    {"off1",
     {sound(kSwitch), disarm(), play("machine1")},
     {delay(2), sound(kAwesome), armNext(), show("handPa1"), shake("handPa1", 0, 10, 0.3)}},
    {"off1",
     {sound(kSwitch), disarm(), play("machine1a"), hide("handPa1")},
     {delay(2), sound(kAwesome), armNext(), playLooping("handIndi4")}},
    {"off2",
     {disarm(), play("machine2"), sound(kSwitch)},
     {delay(2), sound(kImpressive), armNext(), show("handPa2"), shake("handPa2", 0, 10, 0.3)}},
    {"off2",
     {disarm(), play("machine2a"), sound(kSwitch), hide("handPa2")},
     {delay(2), sound(kImpressive), armNext(), playLooping("handIndi5")}},
    {"off3",
     {disarm(), play("machine3"), sound(kSwitch)},
     {delay(2), holdFrame(kWrappedFrame), sound(kImpressive), armNext(), show("handPa3"),
      shake("handPa3", 0, 10, 0.3)}},
    // The packing: the butter rides to the pack while the machine runs for 5 s.
    {"off3",
     {disarm(), play("machine3a"), sound(kSwitch), hide("handPa3")},
     {delay(1), sound("sounds/plenwick/my_favorite-02.mp3"),
      soundLooping("sounds/plenwick/machine.mp3"), play("butterGoingToPack"), delay(5),
      stopSounds(), cheer(), delay(0.5), completion()}},
};

const engine::AssetDeclaration
    kAssets("GamePlaySceneThirteen",
            ActionTableScene::assetsOf(kSetup, kIntro, kSteps,
                                       {AssetRequirement::nodeHidden(kEditorFile, "handPa1"),
                                        AssetRequirement::nodeHidden(kEditorFile, "handPa2"),
                                        AssetRequirement::nodeHidden(kEditorFile, "handPa3")}));
} // namespace

GamePlaySceneThirteen::GamePlaySceneThirteen() : ActionTableScene(kSetup, kIntro, kSteps) {}

GamePlaySceneThirteen* GamePlaySceneThirteen::create() {
    return engine::create<GamePlaySceneThirteen>();
}

engine::Scene* GamePlaySceneThirteen::createScene() {
    return createGamePlayScene<GamePlaySceneThirteen>();
}

#include "game/scenes/play/GamePlaySceneThirteen.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneFourteen.h"

using engine::AssetRequirement;
using namespace tap;

namespace {
constexpr const char* kEditorFile = "scene13.csb";
constexpr const char* kSwitch = "sounds/plenwick/switch1.mp3";
constexpr const char* kAwesome = "sounds/plenwick/awesome.mp3";
constexpr const char* kImpressive = "sounds/plenwick/impressive.mp3";
// Where the timeline waits for the last press: the wrapped butter at the wrapper.
constexpr int kWrappedFrame = 1020;

const GamePlaySetup kSetup{
    .editorFile = kEditorFile,
    .feedback = TouchFeedback::ClickOnly,
    .claims = TouchClaim::Never,
    .nextParticle = "nextParticle",
    .loadingArgument = 5,
    .nextScene = &GamePlaySceneFourteen::createScene,
};
const GamePlayLink<GamePlaySceneThirteen> kLink(kSetup);

const TapAction kIntro[] = {play("dialogueAni"), delay(4), arm(1), playLooping("handAni1")};

// Each switch is pressed twice; a bobbing hand shows the second press, and hiding the hand later
// leaves it bobbing out of sight. The first four steps play their sound before disarming, the
// last four after their work animation; nothing on screen shows the difference.
const TapStep kSteps[] = {
    {"wheel1",
     {sound(kSelectionSound), disarm(), play("wheelW1")},
     {delay(2), arm(2), playLooping("handAni2")}},
    {"wheel2",
     {sound(kSelectionSound), disarm(), play("wheelW2")},
     {delay(2), arm(3), playLooping("handIndi3")}},
    {"off1",
     {sound(kSwitch), disarm(), play("machine1")},
     {delay(2), sound(kAwesome), arm(4), show("handPa1"), shake("handPa1", 0, 10, 0.3)}},
    {"off1",
     {sound(kSwitch), disarm(), play("machine1a"), hide("handPa1")},
     {delay(2), sound(kAwesome), arm(5), playLooping("handIndi4")}},
    {"off2",
     {disarm(), play("machine2"), sound(kSwitch)},
     {delay(2), sound(kImpressive), arm(6), show("handPa2"), shake("handPa2", 0, 10, 0.3)}},
    {"off2",
     {disarm(), play("machine2a"), sound(kSwitch), hide("handPa2")},
     {delay(2), sound(kImpressive), arm(7), playLooping("handIndi5")}},
    {"off3",
     {disarm(), play("machine3"), sound(kSwitch)},
     {delay(2), holdFrame(kWrappedFrame), sound(kImpressive), arm(8), show("handPa3"),
      shake("handPa3", 0, 10, 0.3)}},
    // The packing: the butter rides to the pack while the machine runs for 5 s.
    {"off3",
     {disarm(), play("machine3a"), sound(kSwitch), hide("handPa3")},
     {delay(1), sound("sounds/plenwick/my_favorite-02.mp3"),
      soundLooping("sounds/plenwick/machine.mp3"), play("butterGoingToPack"), delay(5),
      stopSounds(), cheer(), delay(0.5), completion()}},
};

const engine::AssetDeclaration kAssets(
    "GamePlaySceneThirteen",
    TapStepScene::assetsOf(
        kSetup, kIntro, kSteps,
        {AssetRequirement::nodeHidden(kEditorFile, "handPa1"),
         AssetRequirement::nodeHidden(kEditorFile, "handPa2"),
         AssetRequirement::nodeHidden(kEditorFile, "handPa3"),
         // Step 1 follows the dialogue 4 s later; each work animation has the 2 s before the next
         // step, the last press 1 s before the butter leaves, and the butter 5 s before the cheer.
         AssetRequirement::animationExists(kEditorFile, "dialogueAni", 240),
         AssetRequirement::animationExists(kEditorFile, "wheelW1", 120),
         AssetRequirement::animationExists(kEditorFile, "wheelW2", 120),
         AssetRequirement::animationExists(kEditorFile, "machine1", 120),
         AssetRequirement::animationExists(kEditorFile, "machine1a", 120),
         AssetRequirement::animationExists(kEditorFile, "machine2", 120),
         AssetRequirement::animationExists(kEditorFile, "machine2a", 120),
         AssetRequirement::animationExists(kEditorFile, "machine3", 120),
         AssetRequirement::animationExists(kEditorFile, "machine3a", 60),
         AssetRequirement::animationExists(kEditorFile, "butterGoingToPack", 300)}));
} // namespace

GamePlaySceneThirteen::GamePlaySceneThirteen() : TapStepScene(kSetup, kIntro, kSteps) {}

GamePlaySceneThirteen* GamePlaySceneThirteen::create() {
    return engine::create<GamePlaySceneThirteen>();
}

engine::Scene* GamePlaySceneThirteen::createScene() {
    return createGamePlayScene<GamePlaySceneThirteen>();
}

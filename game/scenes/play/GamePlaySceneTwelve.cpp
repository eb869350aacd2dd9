/*
 * Describes a chain of seven taps, four wheels and then three grinder pipes, as tables for the
 * TapStepScene base. Each hit disarms and starts its work animation; 2 s later the follow-up arms
 * the next step and loops that step's hint. The seventh step arms nothing: it cheers and
 * completes, and the setup names scene Thirteen as the one to follow.
 */
#include "game/scenes/play/GamePlaySceneTwelve.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneThirteen.h"

using engine::AssetRequirement;
using namespace tap;

namespace {
constexpr const char* kEditorFile = "scene12.csb";
constexpr const char* kHandle = "sounds/plenwick/handle_chair.mp3";
constexpr const char* kMachine = "sounds/plenwick/machine.mp3";

// Must stay above kLink and kAssets, which take it in their constructors.
const GamePlaySetup kSetup{
    .editorFile = kEditorFile,
    .feedback = TouchFeedback::ClickOnly,
    .claims = TouchClaim::Never,
    .nextParticle = "nextParticle",
    .loadingArgument = 5,
    .nextScene = &GamePlaySceneThirteen::createScene,
};
const GamePlayLink<GamePlaySceneTwelve> kLink(kSetup);

// Steps are numbered from 1 in table order, so arm(5) after "wheel4" opens "grinder_pipe1". A step
// put in between means renumbering every arm after it. Since each hit disarms, a second touch
// within the 2 s does not replay the step.
const TapAction kIntro[] = {play("dialogueAni"), delay(4), arm(1), playLooping("indi1")};

// The first handle plays no handle sound. Each machine sound is cut when the next step is armed,
// and the cheer stops every effect first, so it is never heard together with a machine.
const TapStep kSteps[] = {
    {"wheel1",
     {sound(kSelectionSound), disarm(), play("wheel1W")},
     {delay(2), arm(2), playLooping("indi2")}},
    {"wheel2",
     {sound(kSelectionSound), disarm(), play("wheel2W"), sound(kHandle)},
     {delay(2), arm(3), playLooping("indi3")}},
    {"wheel3",
     {sound(kSelectionSound), disarm(), play("wheel3W"), sound(kHandle)},
     {delay(2), arm(4), playLooping("indi4")}},
    {"wheel4",
     {sound(kSelectionSound), disarm(), play("wheel4W"), sound(kHandle)},
     {delay(2), arm(5), playLooping("btnIndi1")}},
    {"grinder_pipe1",
     {sound(kSelectionSound), disarm(), play("machine1"), sound(kMachine)},
     {delay(2), stopSounds(), arm(6), playLooping("btnIndi2")}},
    {"grinder_pipe2",
     {sound(kSelectionSound), disarm(), play("machine2"), sound(kMachine)},
     {delay(2), stopSounds(), arm(7), playLooping("btnIndi3")}},
    {"grinder_pipe3",
     {sound(kSelectionSound), disarm(), play("machine3"), sound(kMachine)},
     {delay(2), stopSounds(), cheer(), delay(0.5), completion()}},
};

// Limits are in frames at 60 a second: the 4 s before step 1 give 240, each 2 s gives 120. Shorten
// a delay and its limit must shrink too, or the next animation could cut the work short. The
// looping hints get no limit here because they run until a touch.
const engine::AssetDeclaration kAssets(
    "GamePlaySceneTwelve",
    TapStepScene::assetsOf(
        kSetup, kIntro, kSteps,
        {// Step 1 follows the dialogue 4 s later; every work animation has the 2 s before the next.
         AssetRequirement::animationExists(kEditorFile, "dialogueAni", 240),
         AssetRequirement::animationExists(kEditorFile, "wheel1W", 120),
         AssetRequirement::animationExists(kEditorFile, "wheel2W", 120),
         AssetRequirement::animationExists(kEditorFile, "wheel3W", 120),
         AssetRequirement::animationExists(kEditorFile, "wheel4W", 120),
         AssetRequirement::animationExists(kEditorFile, "machine1", 120),
         AssetRequirement::animationExists(kEditorFile, "machine2", 120),
         AssetRequirement::animationExists(kEditorFile, "machine3", 120)}));
} // namespace

// The tables have static storage, so they outlive every scene built from them.
GamePlaySceneTwelve::GamePlaySceneTwelve() : TapStepScene(kSetup, kIntro, kSteps) {}

GamePlaySceneTwelve* GamePlaySceneTwelve::create() {
    return engine::create<GamePlaySceneTwelve>();
}

// Takes no arguments and is static, so another scene's setup can hold its address as nextScene.
engine::Scene* GamePlaySceneTwelve::createScene() {
    return createGamePlayScene<GamePlaySceneTwelve>();
}

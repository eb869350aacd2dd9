/*
 * Feeds a chain of five wheel taps, written as data, to the TapStepScene base. The intro arms step
 * 1; each hit disarms and starts a turn, and after a delay the follow-up arms the next step. The
 * fifth step arms nothing and ends the scene with a cheer and completion.
 */
#include "game/scenes/play/GamePlaySceneNine.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneTen.h"

using engine::AssetRequirement;
using namespace tap;

namespace {
constexpr const char* kEditorFile = "Scene9.csb";

// Takes the address of Ten's factory, so naming the next scene here does not build it. Must stay
// above kLink and kAssets, which take it in their constructors.
const GamePlaySetup kSetup{
    .editorFile = kEditorFile,
    .feedback = TouchFeedback::ClickOnly,
    .claims = TouchClaim::Never,
    .nextParticle = "nextParticle",
    .loadingArgument = 5,
    .nextScene = &GamePlaySceneTen::createScene,
};
const GamePlayLink<GamePlaySceneNine> kLink(kSetup);

// Step numbers count from 1 in table order. "wheel3" stands there twice, so the armed number, 3 or
// 5, decides which turn a touch starts.
const TapAction kIntro[] = {playLooping("ani1"), arm(1)};

// "wheel3" lights the burner in step 3 and puts it out in step 5; stopping every effect there
// also cuts the selection sound of the same touch.
const TapStep kSteps[] = {
    {"wheel1",
     {sound(kSelectionSound), disarm(), play("wheelW1")},
     {delay(2), arm(2), playLooping("ani2")}},
    {"wheel2",
     {sound(kSelectionSound), disarm(), play("wheelW2"), sound("sounds/plenwick/pour2.mp3")},
     {delay(3.33), arm(3), playLooping("ani3")}},
    {"wheel3",
     {sound(kSelectionSound), disarm(), play("wheelW3"), sound("sounds/plenwick/fire gun.mp3"),
      soundLooping("sounds/plenwick/gas_burning.mp3")},
     {delay(2), arm(4), playLooping("ani4")}},
    {"wheel4",
     {sound(kSelectionSound), disarm(), play("wheelW4")},
     {delay(2), arm(5), playLooping("ani5")}},
    {"wheel3",
     {sound(kSelectionSound), disarm(), play("wheelW5"), stopSounds()},
     {delay(2), cheer(), delay(0.5), completion()}},
};

// Lengths are in frames at 60 a second: 2 s gives 120, and 3.33 s gives 199.8, rounded down to
// 199. Change a delay in kSteps and its limit here together.
const engine::AssetDeclaration
    kAssets("GamePlaySceneNine",
            TapStepScene::assetsOf(
                kSetup, kIntro, kSteps,
                {// Each turn has until the next step is armed: 2 s, and 3.33 s for the pour.
                 AssetRequirement::animationExists(kEditorFile, "wheelW1", 120),
                 AssetRequirement::animationExists(kEditorFile, "wheelW2", 199),
                 AssetRequirement::animationExists(kEditorFile, "wheelW3", 120),
                 AssetRequirement::animationExists(kEditorFile, "wheelW4", 120),
                 AssetRequirement::animationExists(kEditorFile, "wheelW5", 120)}));
} // namespace

GamePlaySceneNine::GamePlaySceneNine() : TapStepScene(kSetup, kIntro, kSteps) {}

GamePlaySceneNine* GamePlaySceneNine::create() {
    return engine::create<GamePlaySceneNine>();
}

engine::Scene* GamePlaySceneNine::createScene() {
    return createGamePlayScene<GamePlaySceneNine>();
}

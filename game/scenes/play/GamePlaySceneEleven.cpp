/*
 * Chains seven taps through constant tables that TapStepScene plays. Each hit disarms first, so a
 * second tap cannot restart the work while it runs; the follow-up then waits for the animation,
 * stops a looping sound if the step started one, and arms the next number. The last follow-up
 * cheers and calls completion() instead of arming. The one piece of behaviour written as code is
 * requestAdvert(), which replaces the base class's request with a message to the Java side.
 */
#include "game/scenes/play/GamePlaySceneEleven.h"

#include "engine/content/AssetManifest.h"
#include "game/bridge/Messages.h"
#include "game/bridge/SendMessageWithParams.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneTwelve.h"

using engine::AssetRequirement;
using namespace tap;

namespace {
constexpr const char* kEditorFile = "scene11.csb";
constexpr const char* kSwitch = "sounds/switch1.mp3";
// Started with soundLooping() by both button steps, so it plays on until the stopSounds() in their
// follow-ups.
constexpr const char* kPour = "sounds/plenwick/pour1.mp3";

const GamePlaySetup kSetup{
    .editorFile = kEditorFile,
    .feedback = TouchFeedback::ClickOnly,
    .claims = TouchClaim::Never,
    .nextParticle = "nextParticle",
    .loadingArgument = 5,
    .nextScene = &GamePlaySceneTwelve::createScene,
};
const GamePlayLink<GamePlaySceneEleven> kLink(kSetup);

// There is no delay here, so the first wheel can be tapped at once. The number in a "handAni" name
// is the step it hints at, while "wheelW" numbers count only the wheels: step 4 is hinted by
// "handAni4" but plays "wheelW3".
const TapAction kIntro[] = {arm(1), playLooping("handAni1")};

// The motor step waits on "wheel6" and turns it with "wheelW4"; the last step waits on "wheel4"
// and plays "wheelW5". Each pouring and motor loop ends when the next step is armed.
const TapStep kSteps[] = {
    {"wheel1",
     {sound(kSelectionSound), disarm(), play("wheelW1")},
     {delay(2), arm(2), playLooping("handAni2")}},
    {"wheel2",
     {sound(kSelectionSound), disarm(), play("wheelW2")},
     {delay(2), arm(3), playLooping("handAni3")}},
    {"btn1",
     {sound(kSelectionSound), disarm(), play("machineW1"), sound(kSwitch), soundLooping(kPour)},
     {delay(3.33), stopSounds(), arm(4), playLooping("handAni4")}},
    {"wheel3",
     {sound(kSelectionSound), disarm(), play("wheelW3")},
     {delay(2), arm(5), playLooping("handAni5")}},
    {"btn2",
     {sound(kSelectionSound), disarm(), play("machineW2"), sound(kSwitch), soundLooping(kPour)},
     {delay(3.33), stopSounds(), arm(6), playLooping("handAni6")}},
    {"wheel6",
     {sound(kSelectionSound), disarm(), play("wheelW4"),
      soundLooping("sounds/plenwick/machine.mp3")},
     {delay(2), stopSounds(), arm(7), playLooping("handAni7")}},
    {"wheel4",
     {sound(kSelectionSound), disarm(), play("wheelW5")},
     {delay(2), cheer(), delay(0.5), completion()}},
};

// At 60 frames a second a 2 s turn is 120 frames. A 3.33 s pour is 199.8, so 199 whole frames fit
// before stopSounds() and the next arm(). A longer animation would still be running when the next
// hint replaces it.
const engine::AssetDeclaration kAssets(
    "GamePlaySceneEleven",
    TapStepScene::assetsOf(kSetup, kIntro, kSteps,
                           {// Each turn has the 2 s before the next step, each pour the 3.33 s.
                            AssetRequirement::animationExists(kEditorFile, "wheelW1", 120),
                            AssetRequirement::animationExists(kEditorFile, "wheelW2", 120),
                            AssetRequirement::animationExists(kEditorFile, "wheelW3", 120),
                            AssetRequirement::animationExists(kEditorFile, "wheelW4", 120),
                            AssetRequirement::animationExists(kEditorFile, "wheelW5", 120),
                            AssetRequirement::animationExists(kEditorFile, "machineW1", 199),
                            AssetRequirement::animationExists(kEditorFile, "machineW2", 199)}));
} // namespace

GamePlaySceneEleven::GamePlaySceneEleven() : TapStepScene(kSetup, kIntro, kSteps) {}

GamePlaySceneEleven* GamePlaySceneEleven::create() {
    return engine::create<GamePlaySceneEleven>();
}

engine::Scene* GamePlaySceneEleven::createScene() {
    return createGamePlayScene<GamePlaySceneEleven>();
}

// In place of the interstitial request: a video advertisement, whose answer nothing here reads.
void GamePlaySceneEleven::requestAdvert() {
    // The base version is not called, so this message is the only thing sent from here.
    SendMessageWithParams(messages::kCallUnityAd10);
}

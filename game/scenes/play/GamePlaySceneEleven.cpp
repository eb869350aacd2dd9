#include "game/scenes/play/GamePlaySceneEleven.h"

#include "engine/content/AssetManifest.h"
#include "game/bridge/Messages.h"
#include "game/bridge/SendMessageWithParams.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneTwelve.h"
#include "game/scenes/play/SharedSetups.h"

using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "scene11.csb";
constexpr const char* kSwitch = "sounds/switch1.mp3";
// Started with soundLooping() by both button steps, so it plays on until the stopSounds() in their
// follow-ups.
constexpr const char* kPour = "sounds/plenwick/pour1.mp3";

const GamePlaySetup kSetup =
    setupOf(shared_setups::kTapStation, kEditorFile, &GamePlaySceneTwelve::createScene);
const GamePlayLink<GamePlaySceneEleven> kLink(kSetup);

const TapAction kIntro[] = {armNext(), playLooping("handAni1")};

// A button that pours milk for 3.33 s: its click, and the pouring loop, cut before the next step
// is armed.
Work pouringButton(const char* node, const char* work, const char* nextHint) {
    return {.node = node,
            .work = work,
            .seconds = 3.33,
            .nextHint = nextHint,
            .withWork = {sound(kSwitch), soundLooping(kPour)},
            .beforeNext = {stopSounds()}};
}

// The motor step waits on "wheel6" and turns it with "wheelW4"; the last step waits on "wheel4"
// and plays "wheelW5". Each pouring and motor loop ends when the next step is armed.
const TapStep kSteps[] = {
    workStep({.node = "wheel1", .work = "wheelW1", .seconds = 2, .nextHint = "handAni2"}),
    workStep({.node = "wheel2", .work = "wheelW2", .seconds = 2, .nextHint = "handAni3"}),
    workStep(pouringButton("btn1", "machineW1", "handAni4")),
    workStep({.node = "wheel3", .work = "wheelW3", .seconds = 2, .nextHint = "handAni5"}),
    workStep(pouringButton("btn2", "machineW2", "handAni6")),
    workStep({.node = "wheel6",
              .work = "wheelW4",
              .seconds = 2,
              .nextHint = "handAni7",
              .withWork = {soundLooping("sounds/plenwick/machine.mp3")},
              .beforeNext = {stopSounds()}}),
    lastWorkStep({.node = "wheel4", .work = "wheelW5", .seconds = 2}),
};

const engine::AssetDeclaration kAssets("GamePlaySceneEleven", [] {
    return ActionTableScene::assetsOf(kSetup, kIntro, kSteps, {});
});
} // namespace

GamePlaySceneEleven::GamePlaySceneEleven() : ActionTableScene(kSetup, kIntro, kSteps) {}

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

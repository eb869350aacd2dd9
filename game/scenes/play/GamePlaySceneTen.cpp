#include "game/scenes/play/GamePlaySceneTen.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneEleven.h"
#include "game/scenes/play/SharedSetups.h"

using engine::AssetRequirement;
using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "scene10.csb";
constexpr const char* kSwitch = "sounds/switch1.mp3";
constexpr const char* kMachine = "sounds/plenwick/machine.mp3";
constexpr const char* kHand = "handP"; // the hint hand that a switch sends off
constexpr double kMachineSeconds = 3;  // how long the machine runs after a switch

const GamePlaySetup kSetup = setupOf({TouchFeedback::ClickOnly, TouchClaim::Never, "Particle_1", 5},
                                     kEditorFile, &GamePlaySceneEleven::createScene);
const GamePlayLink<GamePlaySceneTen> kLink(kSetup);

const TapAction kIntro[] = {play("ani1"), delay(4), armNext(), playLooping("handAni1")};

// The two switches differ in their sounds: the first plays no selection sound and loops the
// machine until its follow-up stops it; the second plays the selection sound first and the
// machine sound once. Stopping every effect on the third and the fifth wheel also cuts the
// selection sound of the same touch.
const TapStep kSteps[] = {
    workStep({.node = "wheel1", .work = "wheelW1", .seconds = 2, .nextHint = "handAni2"}),
    workStep({.node = "wheel2", .work = "wheelW2", .seconds = 2, .nextHint = "handAniBtn1"}),
    switchOn({.off = "off1",
              .on = "on1",
              .hand = kHand,
              .run = "vibrate1",
              .seconds = kMachineSeconds,
              .nextHint = "handAni3",
              .sounds = {sound(kSwitch), soundLooping(kMachine)}}),
    workStep({.node = "wheel3",
              .work = "wheelW3",
              .seconds = 2,
              .nextHint = "handAni4",
              .withWork = {stopSounds()}}),
    workStep({.node = "wheel4", .work = "wheelW4", .seconds = 2, .nextHint = "handAniBtn2"}),
    switchOn({.off = "off2",
              .on = "on2",
              .hand = kHand,
              .run = "vibrate2",
              .seconds = kMachineSeconds,
              .nextHint = "handAni5",
              .sounds = {sound(kSelectionSound), sound(kSwitch), sound(kMachine)}}),
    lastWorkStep({.node = "wheel5", .work = "wheelW5", .seconds = 2, .withWork = {stopSounds()}}),
};

const engine::AssetDeclaration kAssets("GamePlaySceneTen", [] {
    return ActionTableScene::assetsOf(kSetup, kIntro, kSteps,
                                      {AssetRequirement::nodeHidden(kEditorFile, "on1"),
                                       AssetRequirement::nodeHidden(kEditorFile, "on2")});
});
} // namespace

GamePlaySceneTen::GamePlaySceneTen() : ActionTableScene(kSetup, kIntro, kSteps) {}

GamePlaySceneTen* GamePlaySceneTen::create() {
    return engine::create<GamePlaySceneTen>();
}

engine::Scene* GamePlaySceneTen::createScene() {
    return createGamePlayScene<GamePlaySceneTen>();
}

#include "game/scenes/play/GamePlaySceneTen.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneEleven.h"

using engine::AssetRequirement;
using namespace tap;

namespace {
constexpr const char* kEditorFile = "scene10.csb";
constexpr const char* kSwitch = "sounds/switch1.mp3";
constexpr const char* kMachine = "sounds/plenwick/machine.mp3";

const GamePlaySetup kSetup{
    .editorFile = kEditorFile,
    .feedback = TouchFeedback::ClickOnly,
    .claims = TouchClaim::Never,
    .nextParticle = "Particle_1",
    .loadingArgument = 5,
    .nextScene = &GamePlaySceneEleven::createScene,
};
const GamePlayLink<GamePlaySceneTen> kLink(kSetup);

const TapAction kIntro[] = {play("ani1"), delay(4), arm(1), playLooping("handAni1")};

// The two switches differ: the first plays no selection sound and loops the machine until its
// follow-up stops it; the second plays the selection sound first and the machine sound once.
// Stopping every effect in steps 4 and 7 also cuts the selection sound of the same touch.
const TapStep kSteps[] = {
    {"wheel1",
     {sound(kSelectionSound), disarm(), play("wheelW1")},
     {delay(2), arm(2), playLooping("handAni2")}},
    {"wheel2",
     {sound(kSelectionSound), disarm(), play("wheelW2")},
     {delay(2), arm(3), playLooping("handAniBtn1")}},
    {"off1",
     {sound(kSwitch), disarm(), soundLooping(kMachine), hide("off1"), show("on1"), hide("handP"),
      playLooping("vibrate1")},
     {delay(3), stopSounds(), arm(4), playLooping("handAni3")}},
    {"wheel3",
     {sound(kSelectionSound), disarm(), play("wheelW3"), stopSounds()},
     {delay(2), arm(5), playLooping("handAni4")}},
    {"wheel4",
     {sound(kSelectionSound), disarm(), play("wheelW4")},
     {delay(2), arm(6), playLooping("handAniBtn2")}},
    {"off2",
     {sound(kSelectionSound), disarm(), sound(kSwitch), sound(kMachine), hide("off2"), show("on2"),
      hide("handP"), playLooping("vibrate2")},
     {delay(3), stopSounds(), arm(7), playLooping("handAni5")}},
    {"wheel5",
     {sound(kSelectionSound), disarm(), play("wheelW5"), stopSounds()},
     {delay(2), cheer(), delay(0.5), completion()}},
};

const engine::AssetDeclaration
    kAssets("GamePlaySceneTen",
            TapStepScene::assetsOf(
                kSetup, kIntro, kSteps,
                {AssetRequirement::nodeHidden(kEditorFile, "on1"),
                 AssetRequirement::nodeHidden(kEditorFile, "on2"),
                 // Step 1 follows the dialogue 4 s later; each turn has the 2 s before the next
                 // step, each machine run the 3 s until the next hint replaces it.
                 AssetRequirement::animationExists(kEditorFile, "ani1", 240),
                 AssetRequirement::animationExists(kEditorFile, "wheelW1", 120),
                 AssetRequirement::animationExists(kEditorFile, "wheelW2", 120),
                 AssetRequirement::animationExists(kEditorFile, "wheelW3", 120),
                 AssetRequirement::animationExists(kEditorFile, "wheelW4", 120),
                 AssetRequirement::animationExists(kEditorFile, "wheelW5", 120),
                 AssetRequirement::animationExists(kEditorFile, "vibrate1", 180),
                 AssetRequirement::animationExists(kEditorFile, "vibrate2", 180)}));
} // namespace

GamePlaySceneTen::GamePlaySceneTen() : TapStepScene(kSetup, kIntro, kSteps) {}

GamePlaySceneTen* GamePlaySceneTen::create() {
    return engine::create<GamePlaySceneTen>();
}

engine::Scene* GamePlaySceneTen::createScene() {
    return createGamePlayScene<GamePlaySceneTen>();
}

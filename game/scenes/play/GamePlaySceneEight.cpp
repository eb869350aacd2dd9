/*
 * Sets up a tap-only scene from constant tables: an intro, then seven steps, four on one jar and
 * one on each of three wheels. The link puts the scene in the chain and the asset declaration
 * describes what the editor file must hold, both from the same setup. The constructor hands the
 * setup and tables to ActionTableScene, and no touch is handled here.
 */
#include "game/scenes/play/GamePlaySceneEight.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneNine.h"
#include "game/scenes/play/SharedSetups.h"

using engine::AssetRequirement;
using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "Scene8.csb";
constexpr const char* kPour = "sounds/plenwick/pour2.mp3";
constexpr const char* kJarComes = "jar1Come";
constexpr const char* kJarHint = "jar1Indi";

// Never is enough for the claims because every step is done by the start of a touch; no step needs
// its moves or its end.
const GamePlaySetup kSetup = setupOf({TouchFeedback::None, TouchClaim::Never, "Particle_2", 5},
                                     kEditorFile, &GamePlaySceneNine::createScene);
// Must stay below kSetup: objects in one file are initialised in the order they are written, and
// the link takes the setup by reference.
const GamePlayLink<GamePlaySceneEight> kLink(kSetup);

// The first step is armed 6 s in (5 for the dialogue, 1 for the jar to arrive), so an earlier tap
// cannot pour.
const TapAction kIntro[] = {play("dialogue"), delay(5),  play(kJarComes),
                            delay(1),         armNext(), playLooping(kJarHint)};

// Each of the first three pours brings a new jar, whose hint loops once it has come.
const Work kPouring{.node = "jar",
                    .work = "jar1W",
                    .seconds = 2,
                    .nextHint = kJarHint,
                    .withWork = {sound(kPour)},
                    .beforeNext = {play(kJarComes), delay(1)}};

// Four pours of the jar; then the three wheels.
const TapStep kSteps[] = {
    workStep(kPouring),
    workStep(kPouring),
    workStep(kPouring),
    workStep({.node = "jar",
              .work = "jar1W",
              .seconds = 2,
              .nextHint = "wheel1Ani",
              .withWork = {sound(kPour)}}),
    workStep({.node = "wheel1", .work = "wheel1W", .seconds = 2, .nextHint = "wheel2Ani"}),
    workStep({.node = "wheel2",
              .work = "wheel2W",
              .seconds = 2,
              .nextHint = "wheel3Ani",
              .withWork = {fadeTo("tank1", 180, 2)}}),
    lastWorkStep(
        {.node = "wheel3", .work = "wheel3W", .seconds = 2, .withWork = {fadeTo("tank2", 180, 2)}}),
};

// The tanks are added by hand as sprites: the second and third wheels fade them to opacity 180
// over 2 s.
const engine::AssetDeclaration kAssets("GamePlaySceneEight", [] {
    return ActionTableScene::assetsOf(
        kSetup, kIntro, kSteps,
        {AssetRequirement::nodeExists(kEditorFile, "tank1", engine::CsbNodeType::Sprite),
         AssetRequirement::nodeExists(kEditorFile, "tank2", engine::CsbNodeType::Sprite)});
});
} // namespace

GamePlaySceneEight::GamePlaySceneEight() : ActionTableScene(kSetup, kIntro, kSteps) {}

GamePlaySceneEight* GamePlaySceneEight::create() {
    return engine::create<GamePlaySceneEight>();
}

// If create() returns null, the result is still a scene, only without a layer.
engine::Scene* GamePlaySceneEight::createScene() {
    return createGamePlayScene<GamePlaySceneEight>();
}

/*
 * Runs five wheel turns as a table that ActionTableScene works through, one row after another.
 * Each row but the last names the hint for the row after it, so moving or inserting a wheel means
 * changing the nextHint of the row before as well. The burner sound looped by the third row plays
 * on through the fourth until the fifth stops it.
 */
#include "game/scenes/play/GamePlaySceneNine.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneTen.h"
#include "game/scenes/play/SharedSetups.h"

using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "Scene9.csb";

const GamePlaySetup kSetup =
    setupOf(shared_setups::kTapStation, kEditorFile, &GamePlaySceneTen::createScene);
const GamePlayLink<GamePlaySceneNine> kLink(kSetup);

// Only the first wheel gets its hint here; "ani2" to "ani5" come from the nextHint of the wheel
// worked before.
const TapAction kIntro[] = {playLooping("ani1"), armNext()};

// "wheel3" is turned twice: the first time it lights the burner, the last time it puts it out;
// stopping every effect there also cuts the selection sound of the same touch.
const TapStep kSteps[] = {
    workStep({.node = "wheel1", .work = "wheelW1", .seconds = 2, .nextHint = "ani2"}),
    workStep({.node = "wheel2",
              .work = "wheelW2",
              .seconds = 3.33,
              .nextHint = "ani3",
              .withWork = {sound("sounds/plenwick/pour2.mp3")}}),
    workStep({.node = "wheel3",
              .work = "wheelW3",
              .seconds = 2,
              .nextHint = "ani4",
              .withWork = {sound("sounds/plenwick/fire gun.mp3"),
                           soundLooping("sounds/plenwick/gas_burning.mp3")}}),
    workStep({.node = "wheel4", .work = "wheelW4", .seconds = 2, .nextHint = "ani5"}),
    lastWorkStep({.node = "wheel3", .work = "wheelW5", .seconds = 2, .withWork = {stopSounds()}}),
};

// Takes the same intro and steps as the constructor, so the declared assets follow the tables when
// a row changes.
const engine::AssetDeclaration kAssets("GamePlaySceneNine", [] {
    return ActionTableScene::assetsOf(kSetup, kIntro, kSteps, {});
});
} // namespace

GamePlaySceneNine::GamePlaySceneNine() : ActionTableScene(kSetup, kIntro, kSteps) {}

GamePlaySceneNine* GamePlaySceneNine::create() {
    return engine::create<GamePlaySceneNine>();
}

engine::Scene* GamePlaySceneNine::createScene() {
    return createGamePlayScene<GamePlaySceneNine>();
}

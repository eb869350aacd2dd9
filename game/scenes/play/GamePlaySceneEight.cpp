/*
 * Runs a tap-only scene from constant tables, with no per-frame code of its own. kIntro plays
 * first and arms step 1; a hit on the armed step's node runs that step's first list, then its
 * second list waits, arms the next number and loops the next hint. The constructor hands kSetup
 * and both tables to TapStepScene, and kAssets feeds the same tables to the asset manifest. The
 * last step arms nothing: it ends in completion().
 */
#include "game/scenes/play/GamePlaySceneEight.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneNine.h"

using engine::AssetRequirement;
using namespace tap;

namespace {
// The capital S is part of the file's name and has to be kept wherever file names are
// case-sensitive.
constexpr const char* kEditorFile = "Scene8.csb";
constexpr const char* kPour = "sounds/plenwick/pour2.mp3";

const GamePlaySetup kSetup{
    .editorFile = kEditorFile,
    .feedback = TouchFeedback::None,
    .claims = TouchClaim::Never,
    .nextParticle = "Particle_2",
    .loadingArgument = 5,
    .nextScene = &GamePlaySceneNine::createScene,
};
const GamePlayLink<GamePlaySceneEight> kLink(kSetup);

// The first tap can count 6 s after the intro starts: 5 s of dialogue, then 1 s for the jar to
// arrive. Step numbers start at 1, so arm(1) means kSteps[0].
const TapAction kIntro[] = {play("dialogue"), delay(5), play("jar1Come"),
                            delay(1),         arm(1),   playLooping("jar1Indi")};

// Steps 1 to 4 pour the jar; a new jar comes in after each of the first three.
const TapStep kSteps[] = {
    {"jar",
     {sound(kSelectionSound), disarm(), play("jar1W"), sound(kPour)},
     {delay(2), play("jar1Come"), delay(1), arm(2), playLooping("jar1Indi")}},
    {"jar",
     {sound(kSelectionSound), disarm(), play("jar1W"), sound(kPour)},
     {delay(2), play("jar1Come"), delay(1), arm(3), playLooping("jar1Indi")}},
    {"jar",
     {sound(kSelectionSound), disarm(), play("jar1W"), sound(kPour)},
     {delay(2), play("jar1Come"), delay(1), arm(4), playLooping("jar1Indi")}},
    {"jar",
     {sound(kSelectionSound), disarm(), play("jar1W"), sound(kPour)},
     {delay(2), arm(5), playLooping("wheel1Ani")}},
    {"wheel1",
     {sound(kSelectionSound), disarm(), play("wheel1W")},
     {delay(2), arm(6), playLooping("wheel2Ani")}},
    {"wheel2",
     {sound(kSelectionSound), disarm(), play("wheel2W"), fadeTo("tank1", 180, 2)},
     {delay(2), arm(7), playLooping("wheel3Ani")}},
    {"wheel3",
     {sound(kSelectionSound), disarm(), play("wheel3W"), fadeTo("tank2", 180, 2)},
     {delay(2), cheer(), delay(0.5), completion()}},
};

// The lengths are frames at 60 a second: 300 match delay(5), 60 match delay(1) and 120 match
// delay(2). A delay changed in the tables needs its number changed here too. This stays below the
// tables, since a file's namespace-scope objects are initialised in the order they are defined.
const engine::AssetDeclaration
    kAssets("GamePlaySceneEight",
            TapStepScene::assetsOf(
                kSetup, kIntro, kSteps,
                {AssetRequirement::nodeExists(kEditorFile, "tank1", engine::CsbNodeType::Sprite),
                 AssetRequirement::nodeExists(kEditorFile, "tank2", engine::CsbNodeType::Sprite),
                 // "jar1Come" follows the dialogue 5 s later; the hint follows it 1 s later; each
                 // work animation has the 2 s before the next step.
                 AssetRequirement::animationExists(kEditorFile, "dialogue", 300),
                 AssetRequirement::animationExists(kEditorFile, "jar1Come", 60),
                 AssetRequirement::animationExists(kEditorFile, "jar1W", 120),
                 AssetRequirement::animationExists(kEditorFile, "wheel1W", 120),
                 AssetRequirement::animationExists(kEditorFile, "wheel2W", 120),
                 AssetRequirement::animationExists(kEditorFile, "wheel3W", 120)}));
} // namespace

GamePlaySceneEight::GamePlaySceneEight() : TapStepScene(kSetup, kIntro, kSteps) {}

GamePlaySceneEight* GamePlaySceneEight::create() {
    return engine::create<GamePlaySceneEight>();
}

engine::Scene* GamePlaySceneEight::createScene() {
    return createGamePlayScene<GamePlaySceneEight>();
}

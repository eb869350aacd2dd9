#include "game/scenes/play/GamePlaySceneFour.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneFive.h"
#include "game/scenes/play/SharedSetups.h"

#include <vector>

using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "scene4.csb";
constexpr const char* kCow = "rect"; // a move counts as a rub while the item's box meets it
constexpr const char* kDrops = "drops";
constexpr const char* kFoamHint = "ani1";
constexpr const char* kPipeHint = "ani2";
constexpr const char* kShower = "ani3";
constexpr const char* kTowelHint = "ani4";
constexpr const char* kShowerSound = "sounds/scene4/shower.mp3";
constexpr double kShowerSeconds = 3.67;

const GamePlaySetup kSetup =
    setupOf({TouchFeedback::ClickAndTrail, TouchClaim::Always, "ParticleNext", 5}, kEditorFile,
            &GamePlaySceneFive::createScene);
const GamePlayLink<GamePlaySceneFour> kLink(kSetup);

// The first bubble's opacity is the foam's progress; the foam raises all nine, each from its
// own opacity, and is done once the first reads 250. The towel lowers the drops, from the 255
// the shower leaves, and is done once they read 20.
constexpr const char* kBubbles[] = {"WashingBubble1", "WashingBubble2", "WashingBubble3",
                                    "WashingBubble4", "WashingBubble5", "WashingBubble6",
                                    "WashingBubble7", "WashingBubble8", "WashingBubble9"};
constexpr const char* kDropsGauge[] = {kDrops};
const RubGauge kFoamGauge{.nodes = kBubbles,
                          .step = 1,
                          .doneAt = 250,
                          .strokesPerSound = 30,
                          .strokeSound = "sounds/scene4/soap rub.mp3"};
const RubGauge kTowelGauge{.nodes = kDropsGauge,
                           .step = -1,
                           .doneAt = 20,
                           .strokesPerSound = 30,
                           .strokeSound = "sounds/scene4/towel.mp3"};

constexpr const char* kFoam = "foam_2";
constexpr const char* kTowel = "napkin_4";
constexpr const char* kPipe = "pipe";

const TapAction kIntro[] = {playLooping(kFoamHint), armItem(kFoam)};

// The foam, then the towel; held, each holds the timeline on its own still frame.
const TapAction kFoamPickUp[] = {sound(kSelectionSound), holdFrame(100)};
const TapAction kFoamDone[] = {
    stopSounds(), resetCount(), sound("sounds/scene4/stylish.mp3"), sound(kCompletionSound),
    sparkle(),    slideBack()};
const TapAction kAfterFoam[] = {delay(0.5), arm(kPipe), playLooping(kPipeHint)};
const TapAction kFoamLetGo[] = {stopSounds(), resetCount(), slideBack(), delay(0.5),
                                playLooping(kFoamHint)};

// Between the two rubs, one tap: the shower rinses the bubbles off and wets the cow.
const TapStep kShowerStep[] = {
    {.node = kPipe,
     .onHit = {sound(kSelectionSound), soundLooping(kShowerSound), pauseTimeline(), disarm(),
               play(kShower), fadeEachTo(kBubbles, 0, kShowerSeconds),
               fadeTo(kDrops, 255, kShowerSeconds)},
     .followUp = {delay(kShowerSeconds), stopSounds(), sound("sounds/scene4/sparkling.mp3"),
                  armItem(kTowel), playLooping(kTowelHint)}},
};

const TapAction kTowelPickUp[] = {sound(kSelectionSound), holdFrame(380)};
const TapAction kTowelDone[] = {stopSounds(), resetCount(), sound("sounds/scene4/so different.mp3"),
                                cheer(), slideBack()};
const TapAction kAfterTowel[] = {delay(0.5), completion()};
const TapAction kTowelLetGo[] = {stopSounds(), resetCount(), slideBack(), delay(0.5),
                                 playLooping(kTowelHint)};

// Rubbed to the end, an item is done and slides home like a let-go; the shower comes between.
const DragItem kRubbed[] = {
    {.node = kFoam,
     .target = kCow,
     .test = DropTest::Rubs,
     .rest = {870.53f, 496.91f},
     .onPickUp = kFoamPickUp,
     .onDrop = kFoamDone,
     .followUp = kAfterFoam,
     .onLetGo = kFoamLetGo,
     .rub = &kFoamGauge},
    {.node = kTowel,
     .target = kCow,
     .test = DropTest::Rubs,
     .rest = {858.59f, 187.59f},
     .onPickUp = kTowelPickUp,
     .onDrop = kTowelDone,
     .followUp = kAfterTowel,
     .onLetGo = kTowelLetGo,
     .rub = &kTowelGauge},
};

const DragTable kTable{.intro = kIntro, .taps = kShowerStep, .items = kRubbed};

const engine::AssetDeclaration kAssets("GamePlaySceneFour",
                                       [] { return DragItemScene::assetsOf(kSetup, kTable, {}); });
} // namespace

GamePlaySceneFour::GamePlaySceneFour() : DragItemScene(kSetup, kTable) {}

GamePlaySceneFour* GamePlaySceneFour::create() {
    return engine::create<GamePlaySceneFour>();
}

engine::Scene* GamePlaySceneFour::createScene() {
    return createGamePlayScene<GamePlaySceneFour>();
}

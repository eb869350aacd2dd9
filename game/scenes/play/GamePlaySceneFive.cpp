/*
 * Describes a drag scene wholly in constant tables, which DragItemScene carries out. The intro
 * arms three pipes, a drop in the inlet runs that pipe's own list, and once all three are dropped
 * the machine list runs through to the cheer and the next indicator. Which pipe is armed, held or
 * dropped is kept in the base class, so nothing here changes during play.
 */
#include "game/scenes/play/GamePlaySceneFive.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneSix.h"
#include "game/scenes/play/SharedSetups.h"

#include <vector>

using engine::AssetRequirement;
using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "scene5.csb";
// The one target of all three pipes, so it does not matter which pipe is brought to it first.
constexpr const char* kInlet = "rect";
constexpr const char* kWaitingHand = "hand1"; // points at the pipes; shakes from the intro on
constexpr const char* kHoldingHand = "hand2"; // shown while a pipe is held
// The name of an animation, not the action list; the list that plays it is kIntroSteps.
constexpr const char* kIntro = "ani1";
constexpr const char* kMachineRuns = "ani2";
constexpr const char* kFitSound = "sounds/scene4/zoom in out.mp3";
constexpr const char* kMachineSound = "sounds/plenwick/machine.mp3";

const GamePlaySetup kSetup =
    setupOf(shared_setups::kFittingUnderHands, kEditorFile, &GamePlaySceneSix::createScene);
// Has to follow kSetup, which it takes by reference and which must be initialised first.
const GamePlayLink<GamePlaySceneFive> kLink(kSetup);

// No pipe can be picked up during the first 6.67 s, while the intro animation plays. All three are
// then armed together, which is what leaves the order to the player.
const TapAction kIntroSteps[] = {
    play(kIntro),          delay(6.67),
    show(kWaitingHand),    shake(kWaitingHand, 7, 0, 0.25),
    armItem("leftPipe"),   armItem("rightPipe"),
    armItem("centerPipe"),
};

// Given to the table as eachPickUp, so it serves every pipe; none of them has a pick-up list of
// its own.
const TapAction kPickUp[] = {sound(kSelectionSound), handsHolding()};
// The end point is fixed, whatever spot in the inlet the finger reached: the left pipe slides to
// (397.33, 166.52) in 0.5 s. A pipe's rest point is a different place, the one it returns to when
// let go elsewhere.
const TapAction kLeftFits[] = {sound(kFitSound), moveItemTo(397.33, 166.52, 0.5),
                               holdingHandGone()};
const TapAction kRightFits[] = {sound(kFitSound), moveItemTo(503.31, 177.79, 0.5),
                                holdingHandGone()};
const TapAction kCentreFits[] = {sound(kFitSound), moveItemTo(442.29, 161.89, 0.5),
                                 holdingHandGone()};

// The pipes in the order every touch tests them; the finger, not the pipe's box, decides.
const DragItem kPipes[] = {
    {.node = "leftPipe",
     .target = kInlet,
     .test = DropTest::FingerInside,
     .rest = {384.44f, 58.22f},
     .onDrop = kLeftFits},
    {.node = "rightPipe",
     .target = kInlet,
     .test = DropTest::FingerInside,
     .rest = {565.2f, 75.51f},
     .onDrop = kRightFits},
    {.node = "centerPipe",
     .target = kInlet,
     .test = DropTest::FingerInside,
     .rest = {462.91f, 63.05f},
     .onDrop = kCentreFits},
};

// The last pipe's own follow-up brings the waiting hand back at 0.5 s; the machine sends both
// hands off again.
const TapAction kMachine[] = {
    play(kMachineRuns), handsGone(), soundLooping(kMachineSound),
    delay(0.66),        handsGone(), delay(6),
    stopSounds(),       cheer(),     delay(0.5),
    completion(),
};

const DragTable kTable = underHands(
    {.waiting = kWaitingHand, .holding = kHoldingHand},
    {.intro = kIntroSteps, .items = kPipes, .allDropped = kMachine, .eachPickUp = kPickUp});

// Both hands must start hidden in the editor file, since the waiting hand is first shown after the
// intro and the holding hand only while a pipe is held.
const engine::AssetDeclaration kAssets("GamePlaySceneFive", [] {
    return DragItemScene::assetsOf(kSetup, kTable,
                                   {AssetRequirement::nodeHidden(kEditorFile, kWaitingHand),
                                    AssetRequirement::nodeHidden(kEditorFile, kHoldingHand)});
});
} // namespace

GamePlaySceneFive::GamePlaySceneFive() : DragItemScene(kSetup, kTable) {}

GamePlaySceneFive* GamePlaySceneFive::create() {
    return engine::create<GamePlaySceneFive>();
}

// GamePlaySceneFour's setup names this factory as its next scene.
engine::Scene* GamePlaySceneFive::createScene() {
    return createGamePlayScene<GamePlaySceneFive>();
}

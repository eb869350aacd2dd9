#include "game/scenes/play/GamePlaySceneSix.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneEight.h"
#include "game/scenes/play/SharedSetups.h"

#include <vector>

using engine::AssetRequirement;
using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "scene6.csb";
constexpr const char* kHandle = "handle";
constexpr const char* kTruck = "truck"; // holds a hidden twin of every jar, shown once loaded
constexpr const char* kWaitingHand = "handP1"; // points at the jars; shakes once the door opens
constexpr const char* kHoldingHand = "handP2"; // shown while a jar is held
constexpr const char* kIntro = "ani1";
constexpr const char* kOpenTruck = "openTruck";
constexpr const char* kCloseTruck = "closeTruck";
constexpr const char* kTruckGoing = "truckGoing";
constexpr const char* kSmallTruckGoing = "smallTruckW";
constexpr const char* kDoorSound = "sounds/plenwick/Large_Metal_Rusty_Door.wav";
constexpr const char* kTruckSound = "sounds/plenwick/truck.mp3";
constexpr const char* kFantastic = "sounds/plenwick/fantastic.mp3";

const GamePlaySetup kSetup =
    setupOf(shared_setups::kFittingUnderHands, kEditorFile, &GamePlaySceneEight::createScene);
const GamePlayLink<GamePlaySceneSix> kLink(kSetup);

const TapAction kIntroSteps[] = {play(kIntro), delay(6), armNext(), playLooping("ani2")};
constexpr const char* kCloseDoor = "close the door";

// Only one of them is armed at a time: the door opens before the jars, closes after them.
const TapStep kTaps[] = {
    {.node = kHandle,
     .onHit = {disarm(), play(kOpenTruck), sound(kDoorSound)},
     .followUp = {delay(2), armItem("jar1"), armItem("jar2"), armItem("jar3"), armItem("jar4"),
                  show(kWaitingHand), shake(kWaitingHand, 7, 0, 0.3)}},
    {.node = kHandle,
     .onHit = {disarm(), play(kCloseTruck), sound(kDoorSound), sound(kTruckSound)},
     .followUp = {delay(2.33), play(kTruckGoing), delay(8), stopSounds(), armNext(),
                  playLooping("smallHandIndi"), sound(kCompletionSound), sparkle()},
     .name = kCloseDoor},
    {.node = "miniTruckRect",
     .onHit = {disarm(), play(kSmallTruckGoing), sound(kTruckSound)},
     .followUp = {delay(8), stopSounds(), cheer(), delay(0.5), completion()}},
};

const TapAction kJar1Loaded[] = {sound("sounds/plenwick/nicework.mp3"), showTwinIn(kTruck),
                                 hideItem(), holdingHandGone()};
const TapAction kJar2Loaded[] = {sound("sounds/plenwick/fabuslous.mp3"), showTwinIn(kTruck),
                                 hideItem(), holdingHandGone()};
const TapAction kJar3Or4Loaded[] = {sound(kFantastic), showTwinIn(kTruck), hideItem(),
                                    holdingHandGone()};

// The jars in the order every touch tests them; each is loaded when it meets its own area.
const DragItem kJars[] = {
    {.node = "jar1",
     .target = "rect1",
     .test = DropTest::Overlaps,
     .rest = {914.65f, 123.43f},
     .onDrop = kJar1Loaded},
    {.node = "jar2",
     .target = "rect2",
     .test = DropTest::Overlaps,
     .rest = {712.65f, 114.46f},
     .onDrop = kJar2Loaded},
    {.node = "jar3",
     .target = "rect3",
     .test = DropTest::Overlaps,
     .rest = {812.82f, 114.51f},
     .onDrop = kJar3Or4Loaded},
    {.node = "jar4",
     .target = "rect4",
     .test = DropTest::Overlaps,
     .rest = {607.21f, 110.87f},
     .onDrop = kJar3Or4Loaded},
};

// The last jar's own follow-up brings the waiting hand back at 0.5 s; the full truck sends
// both hands off again.
const TapAction kTruckFull[] = {handsGone(), delay(0.66), handsGone(), play("closeHandAni"),
                                arm(kCloseDoor)};

const DragTable kTable =
    underHands({.waiting = kWaitingHand, .holding = kHoldingHand},
               {.intro = kIntroSteps, .taps = kTaps, .items = kJars, .allDropped = kTruckFull});

const engine::AssetDeclaration kAssets("GamePlaySceneSix", [] {
    return DragItemScene::assetsOf(kSetup, kTable,
                                   {
                                       AssetRequirement::nodeHidden(kEditorFile, kWaitingHand),
                                       AssetRequirement::nodeHidden(kEditorFile, kHoldingHand),
                                   });
});
} // namespace

GamePlaySceneSix::GamePlaySceneSix() : DragItemScene(kSetup, kTable) {}

GamePlaySceneSix* GamePlaySceneSix::create() {
    return engine::create<GamePlaySceneSix>();
}

engine::Scene* GamePlaySceneSix::createScene() {
    return createGamePlayScene<GamePlaySceneSix>();
}

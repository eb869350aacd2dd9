#include "game/scenes/play/GamePlaySceneSix.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneEight.h"

#include <vector>

using engine::AssetRequirement;
using namespace tap;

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

const GamePlaySetup kSetup{
    .editorFile = kEditorFile,
    .feedback = TouchFeedback::None,
    .claims = TouchClaim::PickUpOnly,
    .nextParticle = "ParticleNext",
    .loadingArgument = 5,
    .nextScene = &GamePlaySceneEight::createScene,
};
const GamePlayLink<GamePlaySceneSix> kLink(kSetup);

const TapAction kIntroSteps[] = {play(kIntro), delay(6), arm(1), playLooping("ani2")};

// Only one of them is armed at a time: the door opens before the jars, closes after them.
const TapStep kTaps[] = {
    {.node = kHandle,
     .onHit = {disarm(), play(kOpenTruck), sound(kDoorSound)},
     .followUp = {delay(2), armItem(1), armItem(2), armItem(3), armItem(4), show(kWaitingHand),
                  shake(kWaitingHand, 7, 0, 0.3)}},
    {.node = kHandle,
     .onHit = {disarm(), play(kCloseTruck), sound(kDoorSound), sound(kTruckSound)},
     .followUp = {delay(2.33), play(kTruckGoing), delay(8), stopSounds(), arm(3),
                  playLooping("smallHandIndi"), sound(kCompletionSound), sparkle()}},
    {.node = "miniTruckRect",
     .onHit = {disarm(), play(kSmallTruckGoing), sound(kTruckSound)},
     .followUp = {delay(8), stopSounds(), cheer(), delay(0.5), completion()}},
};

const TapAction kPickUp[] = {show(kHoldingHand), hide(kWaitingHand)};
const TapAction kJar1Loaded[] = {sound("sounds/plenwick/nicework.mp3"), showTwinIn(kTruck),
                                 hideItem(), hide(kHoldingHand)};
const TapAction kJar2Loaded[] = {sound("sounds/plenwick/fabuslous.mp3"), showTwinIn(kTruck),
                                 hideItem(), hide(kHoldingHand)};
const TapAction kJar3Or4Loaded[] = {sound(kFantastic), showTwinIn(kTruck), hideItem(),
                                    hide(kHoldingHand)};
const TapAction kAfterLoading[] = {delay(0.5), show(kWaitingHand), sound(kCompletionSound),
                                   sparkle()};
const TapAction kLetGo[] = {stopSounds(), slideBack(), delay(0.5), show(kWaitingHand),
                            hide(kHoldingHand)};

// The jars in the order every touch tests them; each is loaded when it meets its own area.
const DragItem kJars[] = {
    {.node = "jar1",
     .target = "rect1",
     .test = DropTest::Overlaps,
     .rest = {914.65f, 123.43f},
     .onPickUp = kPickUp,
     .onDrop = kJar1Loaded,
     .followUp = kAfterLoading,
     .onLetGo = kLetGo},
    {.node = "jar2",
     .target = "rect2",
     .test = DropTest::Overlaps,
     .rest = {712.65f, 114.46f},
     .onPickUp = kPickUp,
     .onDrop = kJar2Loaded,
     .followUp = kAfterLoading,
     .onLetGo = kLetGo},
    {.node = "jar3",
     .target = "rect3",
     .test = DropTest::Overlaps,
     .rest = {812.82f, 114.51f},
     .onPickUp = kPickUp,
     .onDrop = kJar3Or4Loaded,
     .followUp = kAfterLoading,
     .onLetGo = kLetGo},
    {.node = "jar4",
     .target = "rect4",
     .test = DropTest::Overlaps,
     .rest = {607.21f, 110.87f},
     .onPickUp = kPickUp,
     .onDrop = kJar3Or4Loaded,
     .followUp = kAfterLoading,
     .onLetGo = kLetGo},
};

// The last jar's own follow-up shows the waiting hand at 0.5 s; the full truck hides it again.
const TapAction kTruckFull[] = {
    hide(kHoldingHand), hide(kWaitingHand),   delay(0.66), hide(kHoldingHand),
    hide(kWaitingHand), play("closeHandAni"), arm(2)};

const DragTable kTable{
    .intro = kIntroSteps, .taps = kTaps, .items = kJars, .allDropped = kTruckFull};

const engine::AssetDeclaration kAssets(
    "GamePlaySceneSix",
    DragItemScene::assetsOf(
        kSetup, kTable,
        {
            AssetRequirement::nodeHidden(kEditorFile, kWaitingHand),
            AssetRequirement::nodeHidden(kEditorFile, kHoldingHand),
            // Each one-shot animation ends before the next step that follows it by the clock: the
            // handle is armed 6 s after the intro, the jars 2 s after the door opens, the truck
            // goes 2.33 s after the door closes and the small truck's hint comes 8 s after that;
            // the cheer comes 8 s after the small truck goes. The hints loop or wait for a touch.
            AssetRequirement::animationExists(kEditorFile, kIntro, 360),
            AssetRequirement::animationExists(kEditorFile, kOpenTruck, 120),
            AssetRequirement::animationExists(kEditorFile, kCloseTruck, 139),
            AssetRequirement::animationExists(kEditorFile, kTruckGoing, 480),
            AssetRequirement::animationExists(kEditorFile, kSmallTruckGoing, 480),
        }));
} // namespace

GamePlaySceneSix::GamePlaySceneSix() : DragItemScene(kSetup, kTable) {}

GamePlaySceneSix* GamePlaySceneSix::create() {
    return engine::create<GamePlaySceneSix>();
}

engine::Scene* GamePlaySceneSix::createScene() {
    return createGamePlayScene<GamePlaySceneSix>();
}

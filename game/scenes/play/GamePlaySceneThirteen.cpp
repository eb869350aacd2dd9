#include "game/scenes/play/GamePlaySceneThirteen.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneFourteen.h"
#include "game/scenes/play/SharedSetups.h"

#include <vector>

using engine::AssetRequirement;
using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "scene13.csb";
constexpr const char* kSwitch = "sounds/plenwick/switch1.mp3";
constexpr const char* kAwesome = "sounds/plenwick/awesome.mp3";
constexpr const char* kImpressive = "sounds/plenwick/impressive.mp3";
// Where the timeline waits for the last press: the wrapped butter at the wrapper.
constexpr int kWrappedFrame = 1020;

const GamePlaySetup kSetup =
    setupOf(shared_setups::kTapStation, kEditorFile, &GamePlaySceneFourteen::createScene);
const GamePlayLink<GamePlaySceneThirteen> kLink(kSetup);

const TapAction kIntro[] = {play("dialogueAni"), delay(4), armNext(), playLooping("handAni1")};

// The three switches in the order they are worked. The first clicks before its stages start,
// the others after; nothing on screen shows the difference. The last switch's second press is
// the packing: the butter rides to the pack while the machine runs for 5 s.
const TwoStageSwitch kSwitches[] = {
    {.node = "off1",
     .firstStage = "machine1",
     .secondStage = "machine1a",
     .hand = "handPa1",
     .praise = kAwesome,
     .nextHint = "handIndi4",
     .clicksFirst = true},
    {.node = "off2",
     .firstStage = "machine2",
     .secondStage = "machine2a",
     .hand = "handPa2",
     .praise = kImpressive,
     .nextHint = "handIndi5"},
    {.node = "off3",
     .firstStage = "machine3",
     .secondStage = "machine3a",
     .hand = "handPa3",
     .praise = kImpressive,
     .beforeFirstPraise = {holdFrame(kWrappedFrame)},
     .afterSecondPress = {delay(1), sound("sounds/plenwick/my_favorite-02.mp3"),
                          soundLooping("sounds/plenwick/machine.mp3"), play("butterGoingToPack"),
                          delay(5), stopSounds(), cheer(), delay(0.5), completion()}},
};

const std::vector<TapStep> kSteps = stepTable({
    {workStep({.node = "wheel1", .work = "wheelW1", .seconds = 2, .nextHint = "handAni2"}),
     workStep({.node = "wheel2", .work = "wheelW2", .seconds = 2, .nextHint = "handIndi3"})},
    pressEachTwice(kSwitches, kSwitch, 2),
});

const engine::AssetDeclaration kAssets("GamePlaySceneThirteen", [] {
    return ActionTableScene::assetsOf(kSetup, kIntro, kSteps,
                                      {AssetRequirement::nodeHidden(kEditorFile, "handPa1"),
                                       AssetRequirement::nodeHidden(kEditorFile, "handPa2"),
                                       AssetRequirement::nodeHidden(kEditorFile, "handPa3")});
});
} // namespace

GamePlaySceneThirteen::GamePlaySceneThirteen() : ActionTableScene(kSetup, kIntro, kSteps) {}

GamePlaySceneThirteen* GamePlaySceneThirteen::create() {
    return engine::create<GamePlaySceneThirteen>();
}

engine::Scene* GamePlaySceneThirteen::createScene() {
    return createGamePlayScene<GamePlaySceneThirteen>();
}

#include "game/scenes/play/GamePlaySceneTwelve.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneThirteen.h"
#include "game/scenes/play/SharedSetups.h"

using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "scene12.csb";
constexpr const char* kHandle = "sounds/plenwick/handle_chair.mp3";
constexpr const char* kMachine = "sounds/plenwick/machine.mp3";

const GamePlaySetup kSetup =
    setupOf(shared_setups::kTapStation, kEditorFile, &GamePlaySceneThirteen::createScene);
const GamePlayLink<GamePlaySceneTwelve> kLink(kSetup);

const TapAction kIntro[] = {play("dialogueAni"), delay(4), armNext(), playLooping("indi1")};

// The first handle plays no handle sound. Each machine sound is cut when the next step is armed,
// and the cheer stops every effect first, so it is never heard together with a machine.
// A handle, with its sound.
Work handle(const char* node, const char* work, const char* nextHint) {
    return {.node = node,
            .work = work,
            .seconds = 2,
            .nextHint = nextHint,
            .withWork = {sound(kHandle)}};
}
// A grinder run, with the machine's sound, which the next step's arming cuts.
Work grinder(const char* node, const char* work, const char* nextHint) {
    return {.node = node,
            .work = work,
            .seconds = 2,
            .nextHint = nextHint,
            .withWork = {sound(kMachine)},
            .beforeNext = {stopSounds()}};
}

const TapStep kSteps[] = {
    workStep({.node = "wheel1", .work = "wheel1W", .seconds = 2, .nextHint = "indi2"}),
    workStep(handle("wheel2", "wheel2W", "indi3")),
    workStep(handle("wheel3", "wheel3W", "indi4")),
    workStep(handle("wheel4", "wheel4W", "btnIndi1")),
    workStep(grinder("grinder_pipe1", "machine1", "btnIndi2")),
    workStep(grinder("grinder_pipe2", "machine2", "btnIndi3")),
    lastWorkStep(grinder("grinder_pipe3", "machine3", nullptr)),
};

const engine::AssetDeclaration kAssets("GamePlaySceneTwelve", [] {
    return ActionTableScene::assetsOf(kSetup, kIntro, kSteps, {});
});
} // namespace

GamePlaySceneTwelve::GamePlaySceneTwelve() : ActionTableScene(kSetup, kIntro, kSteps) {}

GamePlaySceneTwelve* GamePlaySceneTwelve::create() {
    return engine::create<GamePlaySceneTwelve>();
}

// Takes no arguments and is static, so another scene's setup can hold its address as nextScene.
engine::Scene* GamePlaySceneTwelve::createScene() {
    return createGamePlayScene<GamePlaySceneTwelve>();
}

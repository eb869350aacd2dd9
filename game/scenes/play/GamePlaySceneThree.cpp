/*
 * Plays a scene with one thing to tap: after the intro the door is armed, and its single step
 * disarms it, lets the cows out and spaces the sounds that follow. The cow animations are started
 * apart from the step table, in addEntryContent(); the step ends just the last cow's, 9 s after
 * the touch (4 + 3 + 2). The asset list and the animations share the same cow names and frame
 * constants, so both change together.
 */
#include "game/scenes/play/GamePlaySceneThree.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneFour.h"
#include "game/scenes/play/SharedSetups.h"

#include <utility>
#include <vector>

using engine::AssetRequirement;
using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "scene3.csb";
constexpr const char* kCows[] = {"cow1", "cow2", "cow3"};
constexpr const char* kCowFrames = "cowAni/";
constexpr int kCowFrameCount = 3;
constexpr float kCowFrameDelay = 0.3f;
// The largest count: the cows walk for as long as the scene can run.
constexpr unsigned kForever = 4294967295u;
constexpr const char* kIntro = "ani1";
constexpr const char* kSecondIntro = "ani2";
constexpr const char* kCowsOut = "cowOut";
constexpr const char* kMoo = "cow.mp3";

const GamePlaySetup kSetup =
    setupOf({TouchFeedback::ClickAndTrail, TouchClaim::Always, "ParticleNext", 4}, kEditorFile,
            &GamePlaySceneFour::createScene);
const GamePlayLink<GamePlaySceneThree> kLink(kSetup);

// The door is armed 6 s in, after 4 s for the first animation and 2 s for the second.
const TapAction kIntroSteps[] = {play(kIntro), delay(4),  play(kSecondIntro),
                                 delay(2),     armNext(), playLooping("handIndi")};

// The door opens once a visit; at the cheer only the last cow stops walking.
const TapStep kSteps[] = {
    {.node = "rect",
     .onHit = {sound("pizza/door_open.mp3"), play(kCowsOut), disarm(), sound(kMoo)},
     .followUp = {delay(4), sound(kMoo), delay(3), sound(kMoo), delay(2), stopActions(kCows[2]),
                  cheer(), delay(2), completion()}},
};

// The cows and their frame files are passed as extras because the tables name only the last cow
// and none of the image files.
std::vector<AssetRequirement> assets() {
    std::vector<AssetRequirement> out;
    for (const char* cow : kCows) {
        out.push_back(AssetRequirement::nodeExists(kEditorFile, cow, engine::CsbNodeType::Sprite));
    }
    // With a count of 3 this asks for cowAni/0.png, cowAni/1.png and cowAni/2.png.
    for (int frame = 0; frame < kCowFrameCount; ++frame) {
        out.push_back(AssetRequirement::fileExists(kCowFrames + std::to_string(frame) + ".png"));
    }
    return ActionTableScene::assetsOf(kSetup, kIntroSteps, kSteps, std::move(out));
}
const engine::AssetDeclaration kAssets("GamePlaySceneThree", assets);
} // namespace

GamePlaySceneThree::GamePlaySceneThree() : ActionTableScene(kSetup, kIntroSteps, kSteps) {}

GamePlaySceneThree* GamePlaySceneThree::create() {
    return engine::create<GamePlaySceneThree>();
}

engine::Scene* GamePlaySceneThree::createScene() {
    return createGamePlayScene<GamePlaySceneThree>();
}

// Each cow gets an animation of its own, which is why the step can stop one and leave the other
// two walking.
void GamePlaySceneThree::addEntryContent() {
    for (const char* cow : kCows) {
        playAnimation(node(cow), kCowFrameCount, kCowFrames, kCowFrameDelay, kForever, false);
    }
}

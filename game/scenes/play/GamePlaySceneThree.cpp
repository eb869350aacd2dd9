#include "game/scenes/play/GamePlaySceneThree.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneFour.h"

using engine::AssetRequirement;
using engine::CallFunc;
using engine::DelayTime;

namespace {
constexpr const char* kEditorFile = "scene3.csb";
constexpr const char* kCows[] = {"cow1", "cow2", "cow3"};
constexpr const char* kCowFrames = "cowAni/";
constexpr int kCowFrameCount = 3;
constexpr float kCowFrameDelay = 0.3f;
// The largest count: the cows walk for as long as the scene can run.
constexpr unsigned kForever = 4294967295u;

const engine::AssetDeclaration kAssets(
    "GamePlaySceneThree",
    {AssetRequirement::nodeExists(kEditorFile, "cow1", engine::CsbNodeType::Sprite),
     AssetRequirement::nodeExists(kEditorFile, "cow2", engine::CsbNodeType::Sprite),
     AssetRequirement::nodeExists(kEditorFile, "cow3", engine::CsbNodeType::Sprite),
     AssetRequirement::nodeExists(kEditorFile, "rect"),
     AssetRequirement::nodeHidden(kEditorFile, "nextIndi"),
     AssetRequirement::nodeExists(kEditorFile, "ParticleNext", engine::CsbNodeType::Particle),
     // "ani2" follows "ani1" after 4 s, the hint 2 s later.
     AssetRequirement::animationExists(kEditorFile, "ani1", 240),
     AssetRequirement::animationExists(kEditorFile, "ani2", 120),
     AssetRequirement::animationExists(kEditorFile, "handIndi"),
     AssetRequirement::animationExists(kEditorFile, "cowOut", 660),
     AssetRequirement::fileExists("cowAni/0.png"), AssetRequirement::fileExists("cowAni/1.png"),
     AssetRequirement::fileExists("cowAni/2.png")});

const GamePlaySetup kSetup{
    kEditorFile, TouchFeedback::ClickAndTrail,   TouchClaim::Always, "ParticleNext",
    4,           &GamePlaySceneFour::createScene};
const GamePlayLink<GamePlaySceneThree> kLink(kSetup);
} // namespace

GamePlaySceneThree::GamePlaySceneThree() : GamePlayScene(kSetup) {}

GamePlaySceneThree* GamePlaySceneThree::create() {
    return createGamePlayLayer<GamePlaySceneThree>();
}

engine::Scene* GamePlaySceneThree::createScene() {
    return createGamePlayScene<GamePlaySceneThree>();
}

void GamePlaySceneThree::addEntryContent() {
    for (const char* cow : kCows) {
        playAnimation(node(cow), kCowFrameCount, kCowFrames, kCowFrameDelay, kForever, false);
    }
}

void GamePlaySceneThree::playIntro() {
    play("ani1");
    runSteps({DelayTime::create(4), CallFunc::create([this] { play("ani2"); }),
              DelayTime::create(2), CallFunc::create([this] {
                  m_doorArmed = true;
                  play("handIndi", true);
              })});
}

bool GamePlaySceneThree::touchSteps(engine::Vec2 location) {
    if (!m_doorArmed || !node("rect")->getBoundingBox().containsPoint(location)) {
        return false;
    }
    playEffect("pizza/door_open.mp3", false);
    play("cowOut");
    m_doorArmed = false;
    playEffect("cow.mp3", false);
    runSteps({DelayTime::create(4), CallFunc::create([this] { playEffect("cow.mp3", false); }),
              DelayTime::create(3), CallFunc::create([this] { playEffect("cow.mp3", false); }),
              DelayTime::create(2), CallFunc::create([this] { cheer(); }), DelayTime::create(2),
              CallFunc::create([this] { completionStep(); })});
    return false;
}

void GamePlaySceneThree::cheer() {
    node("cow3")->stopAllActions();
    playEffect("sounds/cheer.mp3", false);
    restartSuccessSparkle();
}

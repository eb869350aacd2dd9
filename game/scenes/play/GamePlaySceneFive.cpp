#include "game/scenes/play/GamePlaySceneFive.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneSix.h"

#include <iterator>

using engine::AssetRequirement;
using engine::CallFunc;
using engine::DelayTime;
using engine::Vec2;

namespace {
constexpr const char* kEditorFile = "scene5.csb";
constexpr const char* kCompletionSound = "sounds/completion.mp3";
constexpr double kSlide = 0.5;

struct PipeItem {
    const char* node;
    Vec2 rest;   // where a released pipe slides back to
    Vec2 fitted; // where a fitted pipe slides to
};
// Indexed by GamePlaySceneFive::Pipe.
constexpr PipeItem kPipes[] = {
    {"leftPipe", {384.44f, 58.22f}, {397.33f, 166.52f}},
    {"rightPipe", {565.2f, 75.51f}, {503.31f, 177.79f}},
    {"centerPipe", {462.91f, 63.05f}, {442.29f, 161.89f}},
};
static_assert(std::size(kPipes) == GamePlaySceneFive::PipeCount);

const engine::AssetDeclaration kAssets(
    "GamePlaySceneFive",
    {AssetRequirement::nodeExists(kEditorFile, "leftPipe", engine::CsbNodeType::Sprite),
     AssetRequirement::nodeExists(kEditorFile, "rightPipe", engine::CsbNodeType::Sprite),
     AssetRequirement::nodeExists(kEditorFile, "centerPipe", engine::CsbNodeType::Sprite),
     AssetRequirement::nodeExists(kEditorFile, "rect"),
     AssetRequirement::nodeHidden(kEditorFile, "hand1"),
     AssetRequirement::nodeHidden(kEditorFile, "hand2"),
     AssetRequirement::nodeHidden(kEditorFile, "nextIndi"),
     AssetRequirement::nodeExists(kEditorFile, "ParticleNext", engine::CsbNodeType::Particle),
     // The pipes are armed 6.67 s after "ani1" starts; the cheer comes 6.66 s after "ani2".
     AssetRequirement::animationExists(kEditorFile, "ani1", 400),
     AssetRequirement::animationExists(kEditorFile, "ani2", 399)});

const GamePlaySetup kSetup{
    kEditorFile, TouchFeedback::None,           TouchClaim::PickUpOnly, "ParticleNext",
    5,           &GamePlaySceneSix::createScene};
const GamePlayLink<GamePlaySceneFive> kLink(kSetup);
} // namespace

GamePlaySceneFive::GamePlaySceneFive() : GamePlayScene(kSetup) {}

GamePlaySceneFive* GamePlaySceneFive::create() {
    return createGamePlayLayer<GamePlaySceneFive>();
}

engine::Scene* GamePlaySceneFive::createScene() {
    return createGamePlayScene<GamePlaySceneFive>();
}

void GamePlaySceneFive::playIntro() {
    play("ani1");
    runSteps({DelayTime::create(6.67), CallFunc::create([this] {
                  engine::Node* hand = node("hand1");
                  hand->setVisible(true);
                  shakeNode(hand, 7, 0, 0.25);
                  for (Pipe pipe : {Left, Centre, Right}) {
                      m_pipes[pipe].armed = true;
                  }
              })});
}

bool GamePlaySceneFive::touchSteps(Vec2 location) {
    for (int i = 0; i < PipeCount; ++i) {
        if (!m_pipes[i].armed || !node(kPipes[i].node)->getBoundingBox().containsPoint(location)) {
            continue;
        }
        playEffect("sounds/selection.mp3", false);
        m_pipes[i].held = true;
        node("hand1")->setVisible(false);
        node("hand2")->setVisible(true);
        return true;
    }
    return false;
}

void GamePlaySceneFive::touchMovedSteps(Vec2 location) {
    for (int i = 0; i < PipeCount; ++i) {
        if (!m_pipes[i].held) {
            continue;
        }
        node(kPipes[i].node)->setPosition(location);
        // The finger decides, not the pipe's box.
        if (node("rect")->getBoundingBox().containsPoint(location)) {
            fit(static_cast<Pipe>(i));
        }
    }
    if (m_finale && !anyPipeArmed()) {
        startMachine();
    }
}

void GamePlaySceneFive::fit(Pipe pipe) {
    if (pipe == Centre) {
        m_finale = true;
    }
    playEffect("sounds/scene4/zoom in out.mp3", false);
    m_pipes[pipe].armed = false;
    m_pipes[pipe].held = false;
    node(kPipes[pipe].node)->runAction(engine::MoveTo::create(kSlide, kPipes[pipe].fitted));
    node("hand2")->setVisible(false);
    runSteps({DelayTime::create(kSlide), CallFunc::create([this] {
                  node("hand1")->setVisible(true);
                  playEffect(kCompletionSound, false);
                  restartSuccessSparkle();
              })});
}

bool GamePlaySceneFive::anyPipeArmed() const {
    for (const PipeState& pipe : m_pipes) {
        if (pipe.armed) {
            return true;
        }
    }
    return false;
}

void GamePlaySceneFive::startMachine() {
    m_finale = false;
    play("ani2");
    const auto hideHands = [this] {
        node("hand2")->setVisible(false);
        node("hand1")->setVisible(false);
    };
    hideHands();
    playEffect("sounds/plenwick/machine.mp3", true);
    runSteps({DelayTime::create(0.66), CallFunc::create(hideHands), DelayTime::create(6),
              CallFunc::create([this] {
                  stopAllEffect(); // ends the machine's sound
                  playEffect("sounds/cheer.mp3", false);
                  restartSuccessSparkle();
              }),
              DelayTime::create(0.5), CallFunc::create([this] { completionStep(); })});
}

void GamePlaySceneFive::touchEndedSteps(Vec2) {
    for (int i = 0; i < PipeCount; ++i) {
        if (!m_pipes[i].held) {
            continue;
        }
        stopAllEffect();
        m_pipes[i].held = false; // it stays armed
        node(kPipes[i].node)->runAction(engine::MoveTo::create(kSlide, kPipes[i].rest));
        runSteps({DelayTime::create(kSlide), CallFunc::create([this] {
                      node("hand1")->setVisible(true);
                      node("hand2")->setVisible(false);
                  })});
    }
}

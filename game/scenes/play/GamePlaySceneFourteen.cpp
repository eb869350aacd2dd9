#include "game/scenes/play/GamePlaySceneFourteen.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneFifteen.h"

#include <vector>

using engine::AssetRequirement;
using engine::CallFunc;
using engine::DelayTime;
using engine::Vec2;

namespace {
constexpr const char* kEditorFile = "scene14.csb";
constexpr const char* kHintHand = "handP";
constexpr const char* kNextParticle = "nextParticle";
constexpr const char* kSelectionSound = "sounds/selection.mp3";
constexpr const char* kDropSound = "sounds/plenwick/tool_back_to_place.mp3";
constexpr const char* kBoxDoneSound = "sounds/completion.mp3";
constexpr const char* kCheerSound = "sounds/cheer.mp3";
constexpr const char* kDialogue = "dialogueAni";
constexpr const char* kFirstBoxComes = "cube1Come";
constexpr const char* kSecondBoxComes = "cube2Come";
constexpr double kGlideSeconds = 0.5;

struct Butter {
    const char* node;
    const char* box;
    const char* hint;
    Vec2 inBox; // where it rests once dropped into its box
    Vec2 start; // where it waits on the plate, and glides back to
};
constexpr Butter kButter[] = {
    {"butter1", "box1Front", "handIndi1", {528.99f, 197.58f}, {281.09f, 262.06f}},
    {"butter2", "box2Front", "handIndi2", {684.62f, 187.58f}, {285.27f, 260.61f}},
};

std::vector<AssetRequirement> assets() {
    std::vector<AssetRequirement> out = {
        AssetRequirement::nodeExists(kEditorFile, kHintHand),
        AssetRequirement::nodeHidden(kEditorFile, "nextIndi"),
        AssetRequirement::nodeExists(kEditorFile, kNextParticle, engine::CsbNodeType::Particle),
        // The first box comes 5 s after the dialogue starts; each box is armed 1 s after it
        // starts to come.
        AssetRequirement::animationExists(kEditorFile, kDialogue, 300),
        AssetRequirement::animationExists(kEditorFile, kFirstBoxComes, 60),
        AssetRequirement::animationExists(kEditorFile, kSecondBoxComes, 60)};
    for (const Butter& butter : kButter) {
        out.push_back(
            AssetRequirement::nodeExists(kEditorFile, butter.node, engine::CsbNodeType::Sprite));
        out.push_back(AssetRequirement::nodeExists(kEditorFile, butter.box));
        out.push_back(AssetRequirement::animationExists(kEditorFile, butter.hint));
    }
    return out;
}
const engine::AssetDeclaration kAssets("GamePlaySceneFourteen", assets());

const GamePlaySetup kSetup{
    .editorFile = kEditorFile,
    .feedback = TouchFeedback::ClickAndTrail,
    .claims = TouchClaim::Always,
    .nextParticle = kNextParticle,
    .loadingArgument = 5,
    .nextScene = &GamePlaySceneFifteen::createScene,
};
const GamePlayLink<GamePlaySceneFourteen> kLink(kSetup);
} // namespace

GamePlaySceneFourteen::GamePlaySceneFourteen() : GamePlayScene(kSetup) {}

GamePlaySceneFourteen* GamePlaySceneFourteen::create() {
    return createGamePlayLayer<GamePlaySceneFourteen>();
}

engine::Scene* GamePlaySceneFourteen::createScene() {
    return createGamePlayScene<GamePlaySceneFourteen>();
}

void GamePlaySceneFourteen::playIntro() {
    play(kDialogue);
    runSteps({DelayTime::create(5), CallFunc::create([this] { play(kFirstBoxComes); }),
              DelayTime::create(1), CallFunc::create([this] { armBox(0); })});
}

void GamePlaySceneFourteen::armBox(int butter) {
    m_boxArmed[butter] = true;
    play(kButter[butter].hint, true);
}

bool GamePlaySceneFourteen::touchSteps(Vec2 location) {
    bool pickedUp = false;
    for (int i = 0; i < kButters; ++i) {
        engine::Node* butter = node(kButter[i].node);
        if (!m_boxArmed[i] || !butter->getBoundingBox().containsPoint(location)) {
            continue;
        }
        playEffect(kSelectionSound, false);
        timeline().pause();
        m_held[i] = true;
        node(kHintHand)->setVisible(false);
        // A butter caught while it still glides back is the finger's from now on: left to
        // run, the glide would pull it away from the finger, and out of its box after a drop.
        butter->stopAllActions();
        pickedUp = true;
    }
    return pickedUp;
}

void GamePlaySceneFourteen::touchMovedSteps(Vec2 location) {
    for (int i = 0; i < kButters; ++i) {
        if (!m_held[i]) {
            continue;
        }
        engine::Node* butter = node(kButter[i].node);
        butter->setPosition(location);
        if (butter->getBoundingBox().intersectsRect(node(kButter[i].box)->getBoundingBox())) {
            dropIntoBox(i);
        }
    }
}

void GamePlaySceneFourteen::dropIntoBox(int butter) {
    m_boxArmed[butter] = false;
    m_held[butter] = false;
    playEffect(kDropSound, false);
    node(kButter[butter].node)->setPosition(kButter[butter].inBox);
    if (butter == 0) {
        runSteps({DelayTime::create(1), CallFunc::create([this] {
                      playEffect(kBoxDoneSound, false);
                      restartSuccessSparkle();
                      play(kSecondBoxComes);
                  }),
                  DelayTime::create(1), CallFunc::create([this] { armBox(1); })});
    } else {
        runSteps({DelayTime::create(1), CallFunc::create([this] { cheer(); }),
                  DelayTime::create(0.5), CallFunc::create([this] { completionStep(); })});
    }
}

void GamePlaySceneFourteen::touchEndedSteps(Vec2) {
    for (int i = 0; i < kButters; ++i) {
        if (!m_held[i]) {
            continue;
        }
        m_held[i] = false;
        node(kButter[i].node)->runAction(engine::MoveTo::create(kGlideSeconds, kButter[i].start));
        runSteps({DelayTime::create(kGlideSeconds), CallFunc::create([this, i] {
                      // Picked up again during the glide, the butter is in the finger (or its
                      // box) by now, and the hint stays away.
                      if (m_boxArmed[i] && !m_held[i]) {
                          play(kButter[i].hint, true);
                          node(kHintHand)->setVisible(true);
                      }
                  })});
    }
}

void GamePlaySceneFourteen::cheer() {
    playEffect(kCheerSound, false);
    restartSuccessSparkle();
}

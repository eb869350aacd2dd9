#include "game/scenes/play/GamePlaySceneFifteen.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneSixteen.h"

#include <vector>

using engine::AssetRequirement;
using engine::CallFunc;
using engine::DelayTime;
using engine::Vec2;

namespace {
constexpr const char* kEditorFile = "scene15.csb";
constexpr const char* kHintHand = "handP";
constexpr const char* kNextParticle = "nextParticle";
constexpr const char* kBigBox = "boxFront";
// Where the "boxCome" animations leave every box, and where a box let go slides back to.
constexpr Vec2 kReturnPoint{132.79f, 115.02f};
constexpr double kSlideSeconds = 0.5;
constexpr const char* kSelectionSound = "sounds/selection.mp3";
constexpr const char* kPackSound = "sounds/plenwick/tool_back_to_place.mp3";
constexpr const char* kBoxDoneSound = "sounds/completion.mp3";
constexpr const char* kCheerSound = "sounds/cheer.mp3";
constexpr const char* kFirstBoxComes = "boxCome1";

struct Box {
    const char* node;
    const char* packed; // the packed box shown in the big box
    const char* hint;
    const char* nextComes; // the next box's animation; null after the last box
};
constexpr Box kBox[] = {
    {"butterBox1", "1", "handIndi1", "boxCome2"},
    {"butterBox2", "2", "handIndi2", "boxCome3"},
    {"butterBox3", "3", "handIndi3", nullptr},
};

std::vector<AssetRequirement> assets() {
    std::vector<AssetRequirement> out = {
        AssetRequirement::nodeExists(kEditorFile, kBigBox),
        AssetRequirement::nodeExists(kEditorFile, kHintHand),
        AssetRequirement::nodeHidden(kEditorFile, "nextIndi"),
        AssetRequirement::nodeExists(kEditorFile, kNextParticle, engine::CsbNodeType::Particle),
        // Each box is armed 1 s after it starts to come in.
        AssetRequirement::animationExists(kEditorFile, kFirstBoxComes, 60)};
    for (const Box& box : kBox) {
        out.push_back(
            AssetRequirement::nodeExists(kEditorFile, box.node, engine::CsbNodeType::Sprite));
        out.push_back(AssetRequirement::nodeHidden(kEditorFile, box.packed));
        out.push_back(AssetRequirement::animationExists(kEditorFile, box.hint));
        if (box.nextComes) {
            out.push_back(AssetRequirement::animationExists(kEditorFile, box.nextComes, 60));
        }
    }
    return out;
}
const engine::AssetDeclaration kAssets("GamePlaySceneFifteen", assets());

const GamePlaySetup kSetup{
    .editorFile = kEditorFile,
    .feedback = TouchFeedback::ClickAndTrail,
    .claims = TouchClaim::Always,
    .nextParticle = kNextParticle,
    .loadingArgument = 5,
    .nextScene = &GamePlaySceneSixteen::createScene,
};
const GamePlayLink<GamePlaySceneFifteen> kLink(kSetup);
} // namespace

GamePlaySceneFifteen::GamePlaySceneFifteen() : GamePlayScene(kSetup) {}

GamePlaySceneFifteen* GamePlaySceneFifteen::create() {
    return createGamePlayLayer<GamePlaySceneFifteen>();
}

engine::Scene* GamePlaySceneFifteen::createScene() {
    return createGamePlayScene<GamePlaySceneFifteen>();
}

void GamePlaySceneFifteen::playIntro() {
    play(kFirstBoxComes);
    runSteps({DelayTime::create(1), CallFunc::create([this] { armBox(0); })});
}

void GamePlaySceneFifteen::armBox(int box) {
    m_armed[box] = true;
    play(kBox[box].hint, true);
}

bool GamePlaySceneFifteen::touchSteps(Vec2 location) {
    bool pickedUp = false;
    for (int i = 0; i < kBoxes; ++i) {
        engine::Node* box = node(kBox[i].node);
        if (!m_armed[i] || !box->getBoundingBox().containsPoint(location)) {
            continue;
        }
        playEffect(kSelectionSound, false);
        timeline().pause();
        m_dragging[i] = true;
        node(kHintHand)->setVisible(false);
        // A box caught while it still slides back is the finger's from now on.
        box->stopAllActions();
        pickedUp = true;
    }
    return pickedUp;
}

void GamePlaySceneFifteen::touchMovedSteps(Vec2 location) {
    for (int i = 0; i < kBoxes; ++i) {
        if (!m_dragging[i]) {
            continue;
        }
        engine::Node* box = node(kBox[i].node);
        box->setPosition(location);
        if (box->getBoundingBox().intersectsRect(node(kBigBox)->getBoundingBox())) {
            pack(i);
        }
    }
}

void GamePlaySceneFifteen::pack(int box) {
    m_armed[box] = false;
    m_dragging[box] = false;
    node(kBox[box].node)->setVisible(false);
    node(kBox[box].packed)->setVisible(true);
    playEffect(kPackSound, false);
    playEffect(kBoxDoneSound, false);
    restartSuccessSparkle();
    if (const char* nextComes = kBox[box].nextComes) {
        runSteps({DelayTime::create(1), CallFunc::create([this, nextComes] { play(nextComes); }),
                  DelayTime::create(1), CallFunc::create([this, box] { armBox(box + 1); })});
    } else {
        runSteps({DelayTime::create(1), CallFunc::create([this] { cheer(); }),
                  DelayTime::create(0.5), CallFunc::create([this] { completionStep(); })});
    }
}

void GamePlaySceneFifteen::touchEndedSteps(Vec2) {
    for (int i = 0; i < kBoxes; ++i) {
        if (!m_dragging[i]) {
            continue;
        }
        m_dragging[i] = false;
        node(kBox[i].node)->runAction(engine::MoveTo::create(kSlideSeconds, kReturnPoint));
        runSteps({DelayTime::create(kSlideSeconds), CallFunc::create([this, i] {
                      // Caught again during the slide, the box is in the finger (or packed)
                      // by now, and the hint stays away.
                      if (m_armed[i] && !m_dragging[i]) {
                          play(kBox[i].hint, true);
                          node(kHintHand)->setVisible(true);
                      }
                  })});
    }
}

void GamePlaySceneFifteen::cheer() {
    playEffect(kCheerSound, false);
    restartSuccessSparkle();
}

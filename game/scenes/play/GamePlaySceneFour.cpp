#include "game/scenes/play/GamePlaySceneFour.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneFive.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

using engine::AssetRequirement;
using engine::CallFunc;
using engine::DelayTime;
using engine::Vec2;

namespace {
constexpr const char* kEditorFile = "scene4.csb";
constexpr const char* kSelectionSound = "sounds/selection.mp3";
constexpr const char* kShowerSound = "sounds/scene4/shower.mp3";
constexpr int kBubbleCount = 9;
constexpr const char* kBubblePrefix = "WashingBubble";
// A rub sound every this many qualifying moves of one hold.
constexpr int kRubSoundEvery = 30;
// The foam is done once the first bubble reads this opacity, the towel once the drops read
// this or less.
constexpr int kFoamDoneOpacity = 250;
constexpr int kTowelDoneOpacity = 20;
constexpr double kSlideHome = 0.5;
constexpr double kShowerSeconds = 3.67;

// What differs between the foam and the towel, indexed by GamePlaySceneFour::Rubbed.
struct RubbedItem {
    const char* node;
    Vec2 home;     // where it slides back to when let go or done
    int heldFrame; // the still frame of the timeline while it is held
    const char* rubSound;
    const char* hint; // the hint replayed after a release
    const char* doneSounds[2];
};
constexpr RubbedItem kRubbed[] = {
    {"foam_2",
     {870.53f, 496.91f},
     100,
     "sounds/scene4/soap rub.mp3",
     "ani1",
     {"sounds/scene4/stylish.mp3", "sounds/completion.mp3"}},
    {"napkin_4",
     {858.59f, 187.59f},
     380,
     "sounds/scene4/towel.mp3",
     "ani4",
     {"sounds/scene4/so different.mp3", "sounds/cheer.mp3"}},
};
static_assert(std::size(kRubbed) == GamePlaySceneFour::RubbedCount);

std::string bubble(int number) {
    return kBubblePrefix + std::to_string(number);
}

std::vector<AssetRequirement> assets() {
    std::vector<AssetRequirement> out = {
        AssetRequirement::nodeExists(kEditorFile, "foam_2", engine::CsbNodeType::Sprite),
        AssetRequirement::nodeExists(kEditorFile, "napkin_4", engine::CsbNodeType::Sprite),
        AssetRequirement::nodeExists(kEditorFile, "rect"),
        AssetRequirement::nodeExists(kEditorFile, "pipe"),
        AssetRequirement::nodeExists(kEditorFile, "drops", engine::CsbNodeType::Sprite),
        AssetRequirement::nodeHidden(kEditorFile, "nextIndi"),
        AssetRequirement::nodeExists(kEditorFile, "ParticleNext", engine::CsbNodeType::Particle),
        // The hints loop until a touch replaces them; the shower runs 3.67 s before "ani4".
        AssetRequirement::animationExists(kEditorFile, "ani1"),
        AssetRequirement::animationExists(kEditorFile, "ani2"),
        AssetRequirement::animationExists(kEditorFile, "ani3", 220),
        AssetRequirement::animationExists(kEditorFile, "ani4"),
    };
    for (int i = 1; i <= kBubbleCount; ++i) {
        out.push_back(
            AssetRequirement::nodeExists(kEditorFile, bubble(i), engine::CsbNodeType::Sprite));
    }
    return out;
}
const engine::AssetDeclaration kAssets("GamePlaySceneFour", assets());

const GamePlaySetup kSetup{
    kEditorFile, TouchFeedback::ClickAndTrail,   TouchClaim::Always, "ParticleNext",
    5,           &GamePlaySceneFive::createScene};
const GamePlayLink<GamePlaySceneFour> kLink(kSetup);
} // namespace

GamePlaySceneFour::GamePlaySceneFour() : GamePlayScene(kSetup) {}

GamePlaySceneFour* GamePlaySceneFour::create() {
    return createGamePlayLayer<GamePlaySceneFour>();
}

engine::Scene* GamePlaySceneFour::createScene() {
    return createGamePlayScene<GamePlaySceneFour>();
}

void GamePlaySceneFour::playIntro() {
    play("ani1", true);
    m_rubbed[Foam].armed = true;
}

bool GamePlaySceneFour::touchSteps(Vec2 location) {
    pickUp(Foam, location);
    startShower(location);
    pickUp(Towel, location);
    return false; // every touch is claimed: the setup says so
}

void GamePlaySceneFour::pickUp(Rubbed item, Vec2 location) {
    const RubbedItem& what = kRubbed[item];
    if (!m_rubbed[item].armed || !node(what.node)->getBoundingBox().containsPoint(location)) {
        return;
    }
    playEffect(kSelectionSound, false);
    timeline().gotoFrameAndPause(what.heldFrame);
    m_rubbed[item].held = true;
}

void GamePlaySceneFour::startShower(Vec2 location) {
    if (!m_showerArmed || !node("pipe")->getBoundingBox().containsPoint(location)) {
        return;
    }
    playEffect(kSelectionSound, false);
    playEffect(kShowerSound, true);
    timeline().pause();
    m_showerArmed = false;
    play("ani3");
    for (int i = 1; i <= kBubbleCount; ++i) {
        node(bubble(i))->runAction(engine::FadeTo::create(kShowerSeconds, 0));
    }
    node("drops")->runAction(engine::FadeTo::create(kShowerSeconds, 255));
    runSteps({DelayTime::create(kShowerSeconds), CallFunc::create([this] {
                  stopAllEffect();
                  playEffect("sounds/scene4/sparkling.mp3", false);
                  m_rubbed[Towel].armed = true;
                  play("ani4", true);
              })});
}

void GamePlaySceneFour::touchMovedSteps(Vec2 location) {
    rub(Foam, location);
    rub(Towel, location);
}

void GamePlaySceneFour::rub(Rubbed item, Vec2 location) {
    if (!m_rubbed[item].held) {
        return;
    }
    const RubbedItem& what = kRubbed[item];
    engine::Node* rubbed = node(what.node);
    rubbed->setPosition(location);
    if (!rubbed->getBoundingBox().intersectsRect(node("rect")->getBoundingBox())) {
        return;
    }
    ++m_counter;
    if (m_counter % kRubSoundEvery == 0) {
        playEffect(what.rubSound, false);
    }
    const bool done = item == Foam ? foamProgress() : towelProgress();
    if (!done) {
        return;
    }
    stopAllEffect();
    m_counter = 0;
    for (const char* sound : what.doneSounds) {
        playEffect(sound, false);
    }
    restartSuccessSparkle();
    m_rubbed[item].armed = false;
    m_rubbed[item].held = false;
    rubbed->runAction(engine::MoveTo::create(kSlideHome, what.home));
    runSteps({DelayTime::create(kSlideHome), CallFunc::create([this, item] {
                  if (item == Foam) {
                      armShower();
                  } else {
                      completionStep();
                  }
              })});
}

bool GamePlaySceneFour::foamProgress() {
    if (node(bubble(1))->getOpacity() >= kFoamDoneOpacity) {
        return true;
    }
    // Each bubble from its own opacity; one already opaque stays so instead of wrapping round.
    for (int i = 1; i <= kBubbleCount; ++i) {
        engine::Node* each = node(bubble(i));
        each->setOpacity(static_cast<uint8_t>(std::min(255, each->getOpacity() + 1)));
    }
    return false;
}

bool GamePlaySceneFour::towelProgress() {
    engine::Node* drops = node("drops");
    const int opacity = drops->getOpacity();
    if (opacity <= kTowelDoneOpacity) {
        return true;
    }
    drops->setOpacity(static_cast<uint8_t>(opacity - 1));
    return false;
}

void GamePlaySceneFour::armShower() {
    m_showerArmed = true;
    play("ani2", true);
}

void GamePlaySceneFour::touchEndedSteps(Vec2) {
    letGo(Foam);
    letGo(Towel);
}

void GamePlaySceneFour::letGo(Rubbed item) {
    if (!m_rubbed[item].held) {
        return;
    }
    const RubbedItem& what = kRubbed[item];
    stopAllEffect();
    m_counter = 0;
    m_rubbed[item].held = false;
    node(what.node)->runAction(engine::MoveTo::create(kSlideHome, what.home));
    runSteps({DelayTime::create(kSlideHome),
              CallFunc::create([this, hint = what.hint] { play(hint, true); })});
}

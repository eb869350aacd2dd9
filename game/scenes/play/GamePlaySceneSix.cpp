#include "game/scenes/play/GamePlaySceneSix.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveTo.h"
#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneEight.h"

#include <iterator>
#include <string>
#include <vector>

using engine::AssetRequirement;
using engine::CallFunc;
using engine::DelayTime;
using engine::Vec2;

namespace {
constexpr const char* kEditorFile = "scene6.csb";
constexpr const char* kDoorSound = "sounds/plenwick/Large_Metal_Rusty_Door.wav";
constexpr const char* kTruckSound = "sounds/plenwick/truck.mp3";
constexpr const char* kCompletionSound = "sounds/completion.mp3";
constexpr double kSlide = 0.5;

struct JarItem {
    const char* node; // also the name of its loaded twin inside "truck"
    const char* area;
    const char* dropSound;
    Vec2 rest;    // where a released jar slides back to
    bool fillsUp; // loading it sets the full flag
};
// Indexed by GamePlaySceneSix::Jar.
constexpr JarItem kJars[] = {
    {"jar1", "rect1", "sounds/plenwick/nicework.mp3", {914.65f, 123.43f}, false},
    {"jar2", "rect2", "sounds/plenwick/fabuslous.mp3", {712.65f, 114.46f}, false},
    {"jar3", "rect3", "sounds/plenwick/fantastic.mp3", {812.82f, 114.51f}, true},
    {"jar4", "rect4", "sounds/plenwick/fantastic.mp3", {607.21f, 110.87f}, true},
};
static_assert(std::size(kJars) == GamePlaySceneSix::JarCount);

std::vector<AssetRequirement> assets() {
    std::vector<AssetRequirement> out = {
        AssetRequirement::nodeExists(kEditorFile, "handle"),
        AssetRequirement::nodeExists(kEditorFile, "truck"),
        AssetRequirement::nodeExists(kEditorFile, "miniTruckRect"),
        AssetRequirement::nodeHidden(kEditorFile, "handP1"),
        AssetRequirement::nodeHidden(kEditorFile, "handP2"),
        AssetRequirement::nodeHidden(kEditorFile, "nextIndi"),
        AssetRequirement::nodeExists(kEditorFile, "ParticleNext", engine::CsbNodeType::Particle),
        // Each one-shot animation ends before the next step that follows it by the clock: the
        // handle is armed 6 s after "ani1", the jars 2 s after "openTruck", "truckGoing"
        // follows "closeTruck" after 2.33 s and the small truck's hint comes 8 s after that;
        // the cheer comes 8 s after "smallTruckW". The hints loop or wait for a touch.
        AssetRequirement::animationExists(kEditorFile, "ani1", 360),
        AssetRequirement::animationExists(kEditorFile, "ani2"),
        AssetRequirement::animationExists(kEditorFile, "openTruck", 120),
        AssetRequirement::animationExists(kEditorFile, "closeHandAni"),
        AssetRequirement::animationExists(kEditorFile, "closeTruck", 139),
        AssetRequirement::animationExists(kEditorFile, "truckGoing", 480),
        AssetRequirement::animationExists(kEditorFile, "smallHandIndi"),
        AssetRequirement::animationExists(kEditorFile, "smallTruckW", 480),
    };
    for (const JarItem& jar : kJars) {
        out.push_back(AssetRequirement::nodeExists(kEditorFile, jar.node));
        out.push_back(AssetRequirement::nodeExists(kEditorFile, jar.area));
        out.push_back(AssetRequirement::nodeHidden(kEditorFile, std::string("truck/") + jar.node));
    }
    return out;
}
const engine::AssetDeclaration kAssets("GamePlaySceneSix", assets());

const GamePlaySetup kSetup{kEditorFile,
                           TouchFeedback::None,
                           TouchClaim::PickUpOnly,
                           "ParticleNext",
                           5,
                           &GamePlaySceneEight::createScene};
const GamePlayLink<GamePlaySceneSix> kLink(kSetup);
} // namespace

GamePlaySceneSix::GamePlaySceneSix() : GamePlayScene(kSetup) {}

GamePlaySceneSix* GamePlaySceneSix::create() {
    return createGamePlayLayer<GamePlaySceneSix>();
}

engine::Scene* GamePlaySceneSix::createScene() {
    return createGamePlayScene<GamePlaySceneSix>();
}

void GamePlaySceneSix::playIntro() {
    play("ani1");
    runSteps({DelayTime::create(6), CallFunc::create([this] {
                  m_openArmed = true;
                  play("ani2", true);
              })});
}

bool GamePlaySceneSix::hits(const char* name, Vec2 location) const {
    return node(name)->getBoundingBox().containsPoint(location);
}

// The steps in their order; only a picked-up jar claims the touch and ends the test.
bool GamePlaySceneSix::touchSteps(Vec2 location) {
    if (m_openArmed && hits("handle", location)) {
        openDoor();
    }
    if (pickUpJar(location)) {
        return true;
    }
    if (m_closeArmed && hits("handle", location)) {
        closeDoor();
    }
    if (m_smallTruckArmed && hits("miniTruckRect", location)) {
        sendSmallTruck();
    }
    return false;
}

void GamePlaySceneSix::openDoor() {
    m_openArmed = false;
    play("openTruck");
    playEffect(kDoorSound, false);
    runSteps({DelayTime::create(2), CallFunc::create([this] {
                  for (JarState& jar : m_jars) {
                      jar.armed = true;
                  }
                  engine::Node* hand = node("handP1");
                  hand->setVisible(true);
                  shakeNode(hand, 7, 0, 0.3);
              })});
}

bool GamePlaySceneSix::pickUpJar(Vec2 location) {
    for (int i = 0; i < JarCount; ++i) {
        if (m_jars[i].armed && hits(kJars[i].node, location)) {
            m_jars[i].held = true;
            node("handP2")->setVisible(true);
            node("handP1")->setVisible(false);
            return true;
        }
    }
    return false;
}

void GamePlaySceneSix::closeDoor() {
    m_closeArmed = false;
    play("closeTruck");
    playEffect(kDoorSound, false);
    playEffect(kTruckSound, false);
    runSteps({DelayTime::create(2.33), CallFunc::create([this] { play("truckGoing"); }),
              DelayTime::create(8), CallFunc::create([this] {
                  stopAllEffect();
                  m_smallTruckArmed = true;
                  play("smallHandIndi", true);
                  playEffect(kCompletionSound, false);
                  restartSuccessSparkle();
              })});
}

void GamePlaySceneSix::sendSmallTruck() {
    m_smallTruckArmed = false;
    play("smallTruckW");
    playEffect(kTruckSound, false);
    runSteps({DelayTime::create(8), CallFunc::create([this] {
                  stopAllEffect();
                  playEffect("sounds/cheer.mp3", false);
                  restartSuccessSparkle();
              }),
              DelayTime::create(0.5), CallFunc::create([this] { completionStep(); })});
}

void GamePlaySceneSix::touchMovedSteps(Vec2 location) {
    for (int i = 0; i < JarCount; ++i) {
        if (!m_jars[i].held) {
            continue;
        }
        engine::Node* jar = node(kJars[i].node);
        jar->setPosition(location);
        if (jar->getBoundingBox().intersectsRect(node(kJars[i].area)->getBoundingBox())) {
            load(static_cast<Jar>(i));
        }
    }
    if (m_full && !anyJarArmed()) {
        truckFull();
    }
}

void GamePlaySceneSix::load(Jar jar) {
    const JarItem& what = kJars[jar];
    if (what.fillsUp) {
        m_full = true;
    }
    playEffect(what.dropSound, false);
    m_jars[jar].armed = false;
    m_jars[jar].held = false;
    node("truck", what.node)->setVisible(true);
    node(what.node)->setVisible(false);
    node("handP2")->setVisible(false);
    runSteps({DelayTime::create(kSlide), CallFunc::create([this] {
                  node("handP1")->setVisible(true);
                  playEffect(kCompletionSound, false);
                  restartSuccessSparkle();
              })});
}

bool GamePlaySceneSix::anyJarArmed() const {
    for (const JarState& jar : m_jars) {
        if (jar.armed) {
            return true;
        }
    }
    return false;
}

void GamePlaySceneSix::truckFull() {
    m_full = false;
    const auto hideHands = [this] {
        node("handP2")->setVisible(false);
        node("handP1")->setVisible(false);
    };
    hideHands();
    runSteps({DelayTime::create(0.66), CallFunc::create([this, hideHands] {
                  hideHands();
                  play("closeHandAni");
                  m_closeArmed = true;
              })});
}

void GamePlaySceneSix::touchEndedSteps(Vec2) {
    for (int i = 0; i < JarCount; ++i) {
        if (!m_jars[i].held) {
            continue;
        }
        stopAllEffect();
        m_jars[i].held = false; // it stays armed
        node(kJars[i].node)->runAction(engine::MoveTo::create(kSlide, kJars[i].rest));
        runSteps({DelayTime::create(kSlide), CallFunc::create([this] {
                      node("handP1")->setVisible(true);
                      node("handP2")->setVisible(false);
                  })});
    }
}

/*
 * Carries a gameplay scene from creation to its departure. The pieces are built and held in init,
 * put on the layer in onEnter, and the intro waits until the transition has finished. A new touch
 * must get past the stored touch block, the home button and the next indicator before the subclass
 * hooks see it, and a touch in progress is let go when the exit dialog takes over the input. Both
 * ways out, home and the loading countdown, go through endPendingWork, whose m_left flag lets only
 * the first of them through.
 */
#include "game/scenes/play/GamePlayScene.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/content/AssetManifest.h"
#include "engine/content/EditorFileLoader.h"
#include "engine/content/Timeline.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Device.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/StoredKeys.h"
#include "game/overlays/exitMenu.h"
#include "game/scenes/front/GamePlaySceneLoading.h"
#include "game/scenes/front/MainMenu.h"
#include "game/scenes/play/SharedSounds.h"

#include <algorithm>

using engine::Vec2;

namespace {
constexpr Vec2 kHomePosition{33, 595.45f};
constexpr Vec2 kNextPosition{926.59f, 531.36f};
constexpr Vec2 kRatePosition{926.59f, 403.5f};
constexpr Vec2 kSoundButtonPosition{93, 595.45f};
constexpr Vec2 kParticleHome{480, 320};

using engine::AssetRequirement;
// The pictures and particle files that init and buildParticles load by name; a file added there
// belongs in this list too.
const engine::AssetDeclaration
    kAssets("GamePlayScene",
            {AssetRequirement::fileExists("black.png"), AssetRequirement::fileExists("home.png"),
             AssetRequirement::fileExists("next.png"), AssetRequirement::fileExists("rateUs.png"),
             AssetRequirement::fileExists("particles/click.plist"),
             AssetRequirement::fileExists("particles/moveParticle.plist"),
             AssetRequirement::fileExists("particles/dressSparkleR.plist"),
             AssetRequirement::fileExists("scenes/particle/successSparkle_fullScreen.plist")});
} // namespace

bool GamePlayScene::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // Emptied before the scene makes its first sprite, so that the textures it loads itself stay
    // in the cache.
    engine::TextureCache::instance().removeAllTextures();
    buildListeners();

    // A black band above the top edge: anchored on its lower left corner at (0, 640).
    engine::Sprite* black = engine::Sprite::create("black.png");
    black->setAnchorPoint({0, 0});
    black->setScaleX(9.8f);
    black->setScaleY(10);
    black->setPosition(0, 640);
    addChild(black, 20);

    m_counter = 0;
    buildParticles();

    m_root = engine::EditorFileLoader::createNode(m_setup.editorFile);
    m_timeline = engine::EditorFileLoader::createTimeline(m_setup.editorFile);
    // Only run on the root beside the first one in onEnter; play() and timeline() work on
    // m_timeline alone.
    m_secondTimeline = engine::EditorFileLoader::createTimeline(m_setup.editorFile);

    // Named so that scripts and tests can find the buttons; nothing in the game looks them up.
    m_homeButton = engine::Sprite::create("home.png");
    m_homeButton->setName("home");
    m_nextButton = engine::Sprite::create("next.png");
    m_rateButton = engine::Sprite::create("rateUs.png");
    return true;
}

void GamePlayScene::buildListeners() {
    auto& dispatcher = engine::Director::instance().getEventDispatcher();
    engine::Device::setAccelerometerEnabled(true);
    dispatcher.addEventListenerWithSceneGraphPriority(
        engine::EventListenerAcceleration::create(
            [this](engine::Acceleration* a, engine::Event* e) { onAcceleration(a, e); }),
        this);

    m_touchListener = engine::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    // The answer has to be passed on, since it decides whether the touch is claimed and its moves
    // and end follow.
    m_touchListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    m_touchListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) {
        onTouchMoved(t, e);
    };
    m_touchListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
        onTouchEnded(t, e);
    };
    m_touchListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        onTouchCancelled(t, e);
    };
    dispatcher.addEventListenerWithSceneGraphPriority(m_touchListener.get(), this);
}

void GamePlayScene::buildParticles() {
    m_click = engine::ParticleSystem::create("particles/click.plist");
    m_trail = engine::ParticleSystem::create("particles/moveParticle.plist");
    m_sparkle = engine::ParticleSystem::create("particles/dressSparkleR.plist");
    m_successSparkle =
        engine::ParticleSystem::create("scenes/particle/successSparkle_fullScreen.plist");
}

void GamePlayScene::placeParticles() {
    for (engine::ParticleSystem* system :
         {m_click.get(), m_trail.get(), m_sparkle.get(), m_successSparkle.get()}) {
        system->setPosition(kParticleHome);
        addChild(system, 6);
        // Stopped as soon as it is on the layer, so each system waits at its place until a
        // resetSystem() starts it.
        system->stopSystem();
    }
}

void GamePlayScene::onEnter() {
    m_homeButton->setPosition(kHomePosition);
    addChild(m_homeButton.get(), 1);
    m_nextButton->setPosition(kNextPosition);
    m_rateButton->setPosition(kRatePosition);
    // Both are hidden on entry. What completionStep shows and onTouchBegan tests is the editor
    // file's "nextIndi" node, not m_nextButton.
    for (engine::Sprite* hidden : {m_nextButton.get(), m_rateButton.get()}) {
        addChild(hidden, 1);
        hidden->setVisible(false);
    }
    addSoundButton(kSoundButtonPosition.x, kSoundButtonPosition.y, this);
    placeParticles();

    addChild(m_root.get(), 0);
    m_root->runAction(m_timeline.get());
    m_root->runAction(m_secondTimeline.get());
    lookUpDeclaredNodes();

    addEntryContent();
    requestAdvert();

    m_exitOverlay = exitMenu::createExitMenu(nullptr, this);
    m_exitOverlay->setGlobalZOrder(10);
    // Above all that the skeleton adds: scene root 0, buttons 1, particles 6, black band and
    // loading overlay 20.
    addChild(m_exitOverlay, 30);
    // The second caller of handOverIfDue, for a countdown that ran out while the dialog was up.
    m_exitOverlay->setOnClosed([this] { handOverIfDue(); });

    loadAd::onEnter();
}

// Every node declared of the scene's editor file, looked up once the timelines are bound (a
// stand-in made before would be posed by a track of the missing node): a broken install names
// what it lacks when the scene starts, even a node that the scene only looks up once a touch
// arrives on it, which a touch cannot do when it is missing.
void GamePlayScene::lookUpDeclaredNodes() const {
    for (const engine::AssetManifest::Entry& entry : engine::AssetManifest::instance().entries()) {
        const AssetRequirement& declared = entry.requirement;
        if (declared.file != m_setup.editorFile || declared.node.empty() ||
            declared.kind == AssetRequirement::Kind::AnimationExists) {
            continue;
        }
        engine::Node* parent = m_root.get();
        // Walks a path one name at a time, each looked up in the node found before it. For "a/b"
        // the first round takes "a" and sets start to 2; the second finds no slash, takes "b" up
        // to the end at 3 and sets start to 4, which ends the loop.
        for (size_t start = 0; start <= declared.node.size();) {
            const size_t slash = std::min(declared.node.find('/', start), declared.node.size());
            parent = engine::EditorFileLoader::requireChild(
                parent, declared.node.substr(start, slash - start), m_setup.editorFile);
            start = slash + 1;
        }
    }
}

void GamePlayScene::requestAdvert() {
    loadInterAd(this, nullptr);
}

void GamePlayScene::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    playIntro();
}

// Goes from view to GL coordinates and then into the layer's space, where the bounding boxes of
// the layer's own children, such as the home button, can be compared with it.
Vec2 GamePlayScene::layerLocation(engine::Touch* touch) const {
    const Vec2 gl = engine::Director::instance().convertToGL(touch->getLocationInView());
    return convertToNodeSpace(gl);
}

void GamePlayScene::showFeedback(Vec2 location) {
    if (m_setup.feedback == TouchFeedback::None) {
        return;
    }
    m_click->setPosition(location);
    m_click->resetSystem();
    if (m_setup.feedback == TouchFeedback::ClickAndTrail) {
        m_trail->resetSystem();
    }
}

bool GamePlayScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    if (!isSceneTouchEnable()) {
        return false;
    }
    const Vec2 location = layerLocation(touch);
    // Tested before any feedback, so a touch under the block neither shows a burst nor reaches a
    // button.
    if (engine::SettingsStore::instance().getBool(keys::kTouchStateParentScene, false)) {
        return false;
    }
    showFeedback(location);
    engine::log("touchLoactionX %f \n touchLocationY %f \n", location.x, location.y);

    if (m_homeButton->getBoundingBox().containsPoint(location)) {
        leaveFor(&MainMenu::createScene);
        return false;
    }
    // The last scene has no next indicator: its end dialogue takes the hand-over's place.
    if (engine::Node* next = m_setup.nextScene ? node("nextIndi") : nullptr;
        next && next->isVisible() && next->getBoundingBox().containsPoint(location)) {
        handOver();
        return false;
    }
    const bool pickedUp = touchSteps(location);
    // The steps may have called leaveFor, which removes the listeners; such a touch is not
    // claimed, whatever the setup says.
    if (m_left) {
        return false;
    }
    // Only the moves and the end depend on this choice. Under Never the scene's steps have already
    // had the touch itself.
    switch (m_setup.claims) {
    case TouchClaim::Always:
        return true;
    case TouchClaim::PickUpOnly:
        return pickedUp;
    case TouchClaim::Never:
        return false;
    }
    return false;
}

void GamePlayScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    const Vec2 location = layerLocation(touch);
    // Asked before the trail moves, so that a touch already let go no longer draws behind the
    // dialog.
    if (letGoUnderOverlay(location)) {
        return;
    }
    if (m_setup.feedback == TouchFeedback::ClickAndTrail) {
        m_trail->setPosition(location);
    }
    touchMovedSteps(location);
}

void GamePlayScene::onTouchEnded(engine::Touch* touch, engine::Event*) {
    const Vec2 location = layerLocation(touch);
    // When the end is the first event to meet the block, this call runs touchEndedSteps itself and
    // sets the flag, which is cleared straight away.
    if (letGoUnderOverlay(location)) {
        m_touchLetGo = false; // the next touch is the scene's again
        return;
    }
    stopFeedback();
    touchEndedSteps(location);
}

// A cancelled touch ends like a lifted finger, so whatever the scene holds is let go and the
// feedback stops.
void GamePlayScene::onTouchCancelled(engine::Touch* touch, engine::Event* event) {
    onTouchEnded(touch, event);
}

void GamePlayScene::stopFeedback() {
    if (m_setup.feedback != TouchFeedback::None) {
        m_click->stopSystem();
    }
    if (m_setup.feedback == TouchFeedback::ClickAndTrail) {
        m_trail->stopSystem();
    }
}

bool GamePlayScene::overlayOwnsInput() {
    // The block is a stored setting, not a member of the scene; onTouchBegan reads the same key to
    // refuse new touches.
    return engine::SettingsStore::instance().getBool(keys::kTouchStateParentScene, false);
}

// A finger already down when the exit dialog opens must not go on playing behind it: at its
// first move or its end under the block the touch ends as a let-go that fits nothing (what it
// held goes back, nothing is counted), and its later moves and end do nothing, even once the
// dialog has closed. The scene then goes on from there with the next touch.
bool GamePlayScene::letGoUnderOverlay(Vec2 location) {
    if (m_touchLetGo) {
        return true;
    }
    if (!overlayOwnsInput()) {
        return false;
    }
    m_touchLetGo = true;
    stopFeedback();
    touchEndedSteps(location);
    return true;
}

bool GamePlayScene::endPendingWork() {
    if (m_left) {
        return false;
    }
    m_left = true;
    engine::Director::instance().getEventDispatcher().removeAllEventListeners();
    // Stops what runs on the layer itself, such as the runSteps sequences. The countdown of
    // handOver runs on the loading overlay and can still fire after home was pressed; m_left then
    // turns it away in leaveForNextScene.
    stopAllActions();
    stopAllEffect();
    // Played after stopAllEffect, which would otherwise cut it off.
    playEffect(shared_sounds::kSelection, false);
    return true;
}

void GamePlayScene::leaveFor(engine::Scene* (*factory)()) {
    // The factory is called only when this is the first departure, so no second scene is built for
    // nothing.
    if (endPendingWork()) {
        runScene(factory());
    }
}

void GamePlayScene::handOver() {
    // onTouchBegan accepts only a visible indicator, so hiding it keeps a second touch from
    // starting another overlay and countdown.
    node("nextIndi")->setVisible(false);
    playEffect(shared_sounds::kSelection, false);
    GamePlaySceneLoading* loading =
        GamePlaySceneLoading::createGamePlaySceneLoading(nullptr, this, m_setup.loadingArgument);
    if (!loading) {
        return;
    }
    loading->setPosition(0, 0);
    addChild(loading, 20);
    const auto countdownOver = [this] {
        m_handOverDue = true;
        handOverIfDue();
    };
    // Six seconds after the overlay appears the hand-over falls due; until then the scene's
    // listeners stay in place and the home button can still leave.
    loading->runAction(engine::Sequence::create(
        {engine::DelayTime::create(6), engine::CallFunc::create(countdownOver)}));
}

void GamePlayScene::handOverIfDue() {
    // While the exit dialog is up the scene stays: a scene that replaced it would enter with
    // its touches held off by the stored state. The overlay calls again once the dialog closed.
    if (m_handOverDue && !exitMenu::isDialogUp()) {
        leaveForNextScene();
    }
}

void GamePlayScene::leaveForNextScene() {
    // False when the home button has already left; the hand-over then ends here without asking for
    // another scene.
    if (!endPendingWork()) {
        return;
    }
    engine::log("transition from loading screen");
    if (m_setup.nextScene) {
        runScene(m_setup.nextScene());
    }
}

std::vector<AssetRequirement> GamePlayScene::skeletonAssetsOf(const GamePlaySetup& setup) {
    std::vector<AssetRequirement> out;
    if (setup.nextScene) {
        out.push_back(AssetRequirement::nodeHidden(setup.editorFile, "nextIndi"));
    }
    if (setup.nextParticle) {
        // Asked for as a particle node because completionStep casts it to ParticleSystem before
        // restarting it.
        out.push_back(AssetRequirement::nodeExists(setup.editorFile, setup.nextParticle,
                                                   engine::CsbNodeType::Particle));
    }
    return out;
}

engine::Node* GamePlayScene::node(const std::string& name) const {
    return engine::EditorFileLoader::requireChild(m_root.get(), name, m_setup.editorFile);
}

engine::Node* GamePlayScene::node(const std::string& parent, const std::string& child) const {
    return engine::EditorFileLoader::requireChild(node(parent), child, m_setup.editorFile);
}

void GamePlayScene::play(const std::string& animation, bool loop) {
    m_timeline->play(animation, loop);
}

void GamePlayScene::runSteps(std::initializer_list<engine::Action*> steps) {
    runAction(engine::Sequence::create(steps));
}

void GamePlayScene::runSteps(const std::vector<engine::Action*>& steps) {
    runAction(engine::Sequence::create(steps));
}

void GamePlayScene::restartSuccessSparkle() {
    // The system has been idle since placeParticles stopped it; this starts it afresh, also when
    // an earlier run is still going.
    m_successSparkle->resetSystem();
}

void GamePlayScene::cheer() {
    playEffect(shared_sounds::kCheer, false);
    restartSuccessSparkle();
}

void GamePlayScene::completionStep() {
    playEffect(shared_sounds::kCompletion, false);
    engine::Node* next = node("nextIndi");
    // Being visible is what opens the hand-over, as onTouchBegan ignores a touch on the indicator
    // while it is hidden.
    next->setVisible(true);
    if (m_setup.nextParticle) {
        if (auto* particle = dynamic_cast<engine::ParticleSystem*>(node(m_setup.nextParticle))) {
            particle->resetSystem();
        }
    }
    shakeNode(next, 7, 0, 0.25);
}

/*
 * Shows the title page and turns touches on it into sounds, finger particles or the start of play.
 * Creation builds the page, the particles and the touch listener; onEnter attaches the page, finds
 * its buttons and makes the overlay; the named animations wait until the incoming fade is over.
 * onTouchBegan can refuse a touch because of the stored touch gate or the ad flag. A press on play
 * shuts off further input and replaces the scene 1.5 s later.
 */
#include "game/scenes/front/MainMenu.h"
#include "engine/core/Create.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/content/AssetManifest.h"
#include "engine/content/EditorFileLoader.h"
#include "engine/content/Timeline.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/Messages.h"
#include "game/bridge/SendMessageWithParams.h"
#include "game/overlays/mainAd.h"
#include "game/scenes/play/GamePlaySceneThree.h"

using engine::AssetRequirement;
using engine::CsbNodeType;

namespace {
constexpr const char* kPage = "mainPage.csb";
constexpr engine::Vec2 kCentre{480, 320};
constexpr engine::Vec2 kSoundButton{33, 590};

const engine::AssetDeclaration kAssets(
    "MainMenu",
    {AssetRequirement::nodeExists(kPage, "blink"), AssetRequirement::nodeExists(kPage, "fan"),
     AssetRequirement::nodeExists(kPage, "play"), AssetRequirement::nodeExists(kPage, "moreGames"),
     AssetRequirement::nodeExists(kPage, "title"),
     AssetRequirement::nodeExists(kPage, "playParticle", CsbNodeType::Particle),
     AssetRequirement::animationExists(kPage, "cloudAni"),
     AssetRequirement::animationExists("play.csb", "ani1"),
     AssetRequirement::animationExists("moreGames.csb", "moreGamesAni"),
     AssetRequirement::animationExists("title.csb", "tilteAni1"),
     AssetRequirement::fileExists("particles/click.plist"),
     AssetRequirement::fileExists("particles/moveParticle.plist")});

engine::SettingsStore& settings() {
    return engine::SettingsStore::instance();
}
} // namespace

engine::Scene* MainMenu::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // If the layer cannot be set up, the caller gets an empty scene.
    if (MainMenu* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

MainMenu* MainMenu::create() {
    return engine::create<MainMenu>();
}

bool MainMenu::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    // The cache is emptied before this screen loads its own pictures; done later, it would drop
    // those as well.
    engine::TextureCache::instance().removeAllTextures();

    auto* listener = engine::EventListenerTouchOneByOne::create();
    // Only a touch that onTouchBegan accepts is swallowed; a refused one goes on to other
    // listeners.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
        return onTouchBegan(t, e);
    };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
        onTouchCancelled(t, e);
    };
    // Tying the listener to this layer places it by drawing order and ends it with the layer,
    // which matters because its call-backs capture this.
    engine::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        listener, this);

    m_click = engine::ParticleSystem::create("particles/click.plist");
    m_trail = engine::ParticleSystem::create("particles/moveParticle.plist");
    m_trail->setPosition(kCentre);
    addChild(m_trail.get(), 6);
    // A stopped system emits nothing until onTouchBegan resets it, so no particles appear at the
    // centre before the first touch.
    m_trail->stopSystem();

    m_root = engine::EditorFileLoader::createNode(kPage);
    m_pageTimeline = engine::EditorFileLoader::createTimeline(kPage);
    m_secondPageTimeline = engine::EditorFileLoader::createTimeline(kPage);
    return true;
}

// Everything is attached before the base class's onEnter runs at the end, so the children and the
// button pointers are in place when the layer counts as entered.
void MainMenu::onEnter() {
    playbackGroundMusic("sounds/bg.mp3");

    m_click->setPosition(kCentre);
    addChild(m_click.get(), 6);
    m_click->stopSystem();

    addChild(m_root.get(), 0);
    m_root->runAction(m_pageTimeline.get());
    m_root->runAction(m_secondPageTimeline.get());

    // A broken install may lack any of them: each is then reported once and stood in for.
    engine::Node* blink = engine::EditorFileLoader::requireChild(m_root.get(), "blink", kPage);
    // The blink closes for about 2 s and shows for only 0.07 s between its two short fades.
    eyeBlink(blink, 0.07f);
    blink->setVisible(true);

    // One full turn every 7 s; as it ends at the starting angle, the repeat shows no jump.
    engine::EditorFileLoader::requireChild(m_root.get(), "fan", kPage)
        ->runAction(engine::RepeatForever::create(engine::RotateBy::create(7.0, 360)));

    addSoundButton(kSoundButton.x, kSoundButton.y, this);

    m_play = engine::EditorFileLoader::requireChild(m_root.get(), "play", kPage);
    m_moreGames = engine::EditorFileLoader::requireChild(m_root.get(), "moreGames", kPage);
    m_title = engine::EditorFileLoader::requireChild(m_root.get(), "title", kPage);
    m_playTimeline = engine::EditorFileLoader::createTimeline("play.csb");
    m_moreGamesTimeline = engine::EditorFileLoader::createTimeline("moreGames.csb");
    m_titleTimeline = engine::EditorFileLoader::createTimeline("title.csb");
    m_play->runAction(m_playTimeline);
    m_moreGames->runAction(m_moreGamesTimeline);
    m_title->runAction(m_titleTimeline);
    // Holds the title on its first frame during the fade, until onEnterTransitionDidFinish starts
    // its loop.
    m_titleTimeline->gotoFrameAndPause(0);

    settings().setBool(keys::kBannerAllowed, true);
    m_overlay = mainAd::createmainAd(nullptr, this);
    // Cleared after the overlay is made, so whatever its creation leaves in this flag,
    // onTouchBegan does not find a leftover true from it.
    settings().setBool(keys::kIsAdShowing, false);
    settings().setBool(keys::kIsOnMain, true);
    SendMessageWithParams(messages::kHideAd);
    // The menu works without its overlay. At 30 it lies above the page at 0 and the particles at
    // 6.
    if (m_overlay) {
        addChild(m_overlay, 30);
    }
    loadAd::onEnter();
}

// Needs onEnter to have run, since three of these timelines are created there. Each one loops
// until its node's actions are stopped.
void MainMenu::onEnterTransitionDidFinish() {
    loadAd::onEnterTransitionDidFinish();
    m_pageTimeline->play("cloudAni", true);
    m_titleTimeline->play("tilteAni1", true);
    m_playTimeline->play("ani1", true);
    m_moreGamesTimeline->play("moreGamesAni", true);
}

engine::Vec2 MainMenu::layerLocation(engine::Touch* touch) const {
    // The touch goes from view coordinates to the engine's GL coordinates and then into this
    // layer's space, the one in which the particles are positioned.
    return convertToNodeSpace(engine::Director::instance().convertToGL(touch->getLocationInView()));
}

void MainMenu::stopFingerParticles() {
    m_click->stopSystem();
    m_trail->stopSystem();
}

bool MainMenu::onTouchBegan(engine::Touch* touch, engine::Event*) {
    // Read afresh for each touch, because the flag lives in the store and other code can change it
    // while the menu is up.
    m_modalOpen = settings().getBool(keys::kIsAdShowing, false);
    if (!isSceneTouchEnable() || m_modalOpen) {
        return false;
    }
    const engine::Vec2 point = layerLocation(touch);
    m_click->resetSystem();
    m_click->setPosition(point);
    m_trail->resetSystem();
    m_trail->setPosition(point);

    // The boxes are compared with a point in layer space, so the page root must stay unmoved and
    // unscaled for them to fit. Where the two overlap, play wins.
    if (m_play->getBoundingBox().containsPoint(point)) {
        pressPlay();
    } else if (m_moreGames->getBoundingBox().containsPoint(point)) {
        // Stopping comes before playing, here and in pressPlay; the other way round it would
        // silence the new effect too.
        stopAllEffect();
        playEffect("sounds/selection.mp3", false);
        stopFingerParticles();
    }
    // Accepting a touch that hits no button lets the trail follow the finger until it lifts.
    return true;
}

void MainMenu::pressPlay() {
    // Done here because the listeners are removed below, so onTouchEnded cannot be relied on to
    // stop the particles for this touch.
    stopFingerParticles();
    if (auto* particle =
            dynamic_cast<engine::ParticleSystem*>(m_root->getChildByName("playParticle"))) {
        particle->resetSystem();
        particle->setVisible(true);
    }
    stopAllEffect();
    playEffect("sounds/playBtn.mp3", false);
    // This empties the shared dispatcher, not just this layer's listener, so it must happen before
    // the next scene is built and registers its own.
    engine::Director::instance().getEventDispatcher().removeAllEventListeners();
    // The gate covers the 1.5 s until the change of scene; anything that asks it in that time is
    // refused.
    disableSceneTouch();
    // The first 0.75 s leave room for the button sound, then the spoken effect starts, and after
    // another 0.75 s the scene is replaced. The steps run on the play node, so stopping its
    // actions would cancel the hand-over.
    m_play->runAction(
        engine::Sequence::create({engine::DelayTime::create(0.75), engine::CallFunc::create([this] {
                                      stopAllEffect();
                                      playEffect("sounds/letsPlay.mp3", false);
                                  }),
                                  engine::DelayTime::create(0.75), engine::CallFunc::create([this] {
                                      cleanup();
                                      runScene(GamePlaySceneThree::createScene());
                                  })}));
}

void MainMenu::onTouchMoved(engine::Touch* touch, engine::Event*) {
    // Only the trail follows the finger; the click particles stay where the touch began.
    m_trail->setPosition(layerLocation(touch));
}

void MainMenu::onTouchEnded(engine::Touch*, engine::Event*) {
    stopFingerParticles();
}

void MainMenu::onTouchCancelled(engine::Touch*, engine::Event*) {
    stopFingerParticles();
}

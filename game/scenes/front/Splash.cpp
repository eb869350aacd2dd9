/*
 * Seeds the settings store, shows the loading art for 4 s and then fades to the main menu. Control
 * runs from create through init to showLoading, whose delayed action on the layer calls handOver,
 * so stopping the layer's actions would also stop the hand-over. The bar follows the clock and
 * measures no work. The touch gate is closed during the wait, and constructing the main menu opens
 * it again.
 */
#include "game/scenes/front/Splash.h"
#include "engine/core/Create.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/ProgressTo.h"
#include "engine/actions/Sequence.h"
#include "engine/content/AssetManifest.h"
#include "engine/director/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/StoredKeys.h"
#include "game/scenes/front/MainMenu.h"

using engine::AssetRequirement;

namespace {
constexpr const char* kBackground = "adLoading/bg.png";
constexpr const char* kTitle = "adLoading/title.png";
constexpr const char* kLoadingLabel = "adLoading/loading.png";
constexpr const char* kStrip = "adLoading/strip.png";
constexpr const char* kBar = "adLoading/bar.png";
constexpr int kArtZ = 30;
constexpr double kLoadingSeconds = 4.0;

const engine::AssetDeclaration kAssets("Splash", {AssetRequirement::fileExists(kBackground),
                                                  AssetRequirement::fileExists(kTitle),
                                                  AssetRequirement::fileExists(kLoadingLabel),
                                                  AssetRequirement::fileExists(kStrip),
                                                  AssetRequirement::fileExists(kBar)});

// Returns the sprite so that the caller can attach to it or turn it; the parent it was added to
// keeps it.
engine::Sprite* addArt(engine::Node* parent, const char* image, engine::Vec2 position, int z) {
    engine::Sprite* sprite = engine::Sprite::create(image);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}
} // namespace

engine::Scene* Splash::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (Splash* layer = create()) {
        scene->addChild(layer);
    }
    return scene;
}

Splash* Splash::create() {
    return engine::create<Splash>();
}

bool Splash::init() {
    if (!engine::Layer::init()) {
        return false;
    }
    engine::TextureCache::instance().removeAllTextures();
    engine::SettingsStore& settings = engine::SettingsStore::instance();
    // Both tables are written before showLoading, which reads the stored banner flags through
    // setSceneScale. Existing values under these keys are overwritten each time the splash is
    // built.
    for (const auto& [key, text] : keys::kSplashTexts) {
        settings.setString(key, text);
    }
    for (const auto& [key, value] : keys::kSplashFlags) {
        settings.setBool(key, value);
    }
    showLoading();
    return true;
}

void Splash::showLoading() {
    // The base constructor has opened the gate by now. Closing it after the flags are seeded also
    // means that no seeded value can reopen it.
    disableSceneTouch();
    setSceneScale(this);

    const engine::Size visible = engine::Director::instance().getVisibleSize();
    // The label sits at 16% of the visible height: for 960 by 640 that is x = 480 and y = 320 -
    // 217.6 = 102.4.
    m_loadingLabelPosition = {visible.width * 0.5f,
                              visible.height * 0.5f - visible.height * 34 / 100};
    m_titlePosition = {visible.width * 0.5f, visible.height * 0.5f};

    // All the pieces share one z-order, so their stacking rests on the order of these calls, with
    // the background first.
    m_background = addArt(this, kBackground, {480, 320}, kArtZ);
    m_title = addArt(this, kTitle, m_titlePosition, kArtZ);
    addArt(this, kLoadingLabel, m_loadingLabelPosition, kArtZ);
    engine::Sprite* strip = addArt(this, kStrip, {480, 200}, kArtZ);

    engine::ProgressTimer* bar = engine::ProgressTimer::create(engine::Sprite::create(kBar));
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setAnchorPoint({0.5f, 0.5f});
    bar->setPosition(216.32f, 30.41f);
    // The bar is a child of the strip, so its position counts from the strip's own origin and it
    // moves along with the strip.
    strip->addChild(bar, 7);
    bar->runAction(engine::ProgressTo::create(kLoadingSeconds, 100));

    // In a view taller than it is wide, only the background is turned; the other pieces keep their
    // orientation.
    if (visible.width < visible.height) {
        m_background->setRotation(90);
    }
    // The wait uses the same constant as the bar, so the bar is full when the hand-over comes.
    runAction(engine::Sequence::create({engine::DelayTime::create(kLoadingSeconds),
                                        engine::CallFunc::create([this] { handOver(); })}));
}

void Splash::handOver() {
    // Must come before the menu is created: MainMenu::init registers its touch listener at once,
    // and clearing the dispatcher afterwards would leave the new menu deaf to touches.
    engine::Director::instance().getEventDispatcher().removeAllEventListeners();
    runScene(MainMenu::createScene());
}

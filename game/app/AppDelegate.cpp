/*
 * Brings the game from a loaded library to its first running scene, then stops and restarts the
 * frame loop as the app leaves and returns to the foreground. The GL attributes are handed over
 * statically, without needing a view. Start-up readies the view and search paths before building
 * the scene, and runs that scene last.
 */
#include "game/app/AppDelegate.h"

#include "engine/content/FileUtils.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/FirstScene.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/Messages.h"
#include "game/bridge/SendMessageWithParams.h"

void AppDelegate::initGLContextAttrs() {
    engine::GLContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    engine::GLView::setGLContextAttributes(attributes);
}

void AppDelegate::prepareDevice() {
    engine::Director& director = engine::Director::instance();

    // A view the engine already made (the phone's surface, a host's window) is used as it is.
    engine::GLView* view = director.getOpenGLView();
    if (!view) {
        view = engine::GLView::create(kViewName);
        director.setOpenGLView(view);
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    // Applied to a reused view as well, so layouts get 960x640 units whoever made it.
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ExactFit);

    engine::FileUtils& files = engine::FileUtils::instance();
    for (const char* path : kSearchPaths) {
        files.addSearchPath(path);
    }
}

bool AppDelegate::applicationDidFinishLaunching() {
    prepareDevice();

    // The first screen is built before the launch flags are written: while it builds, the
    // flags still hold what the previous run left.
    const engine::RefPtr<engine::Scene> firstScene = createFirstScene();

    engine::SettingsStore& settings = engine::SettingsStore::instance();
    // Each set commits separately, so a process killed midway leaves earlier flags new and later
    // ones old. If the store is not open yet, they wait in memory until open() writes them.
    for (const auto& [key, value] : keys::kLaunchFlags) {
        settings.setBool(key, value);
    }

    SendMessageWithParams(messages::kLoadAdMobBanner);

    // With a null scene, the flags and banner request have already gone out, and the caller still
    // gets true.
    if (firstScene) {
        engine::Director::instance().runWithScene(firstScene.get());
    } else {
        engine::logError("start-up: the first scene could not be built; nothing is shown");
    }
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
}

/*
 * Start-up's first scene is the splash screen's, with a null result passed on unchanged.
 */
#include "game/app/FirstScene.h"

#include "game/scenes/front/Splash.h"

engine::Scene* createFirstScene() {
    return Splash::createScene();
}

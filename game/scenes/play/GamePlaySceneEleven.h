#pragma once

#include "game/scenes/play/ActionTableScene.h"

// Pouring buttons and machine: two wheels, a button that pours for 3.33 s, a wheel, a second
// button, a motor wheel that runs for 2 s, a last wheel. A cheer, and the next indicator. Its
// entry asks the Java side for a video advertisement instead of an interstitial.
class GamePlaySceneEleven : public ActionTableScene {
public:
    static GamePlaySceneEleven* create();
    static engine::Scene* createScene();

protected:
    void requestAdvert() override;

private:
    friend class engine::CreateAccess;
    GamePlaySceneEleven();
};

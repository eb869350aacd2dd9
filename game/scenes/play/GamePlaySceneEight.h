#pragma once

#include "game/scenes/play/ActionTableScene.h"

// Milk pouring: four pours from a jar, then three wheels; the second and third wheels fade the
// two tanks in. A cheer, and the next indicator.
class GamePlaySceneEight : public ActionTableScene {
public:
    static GamePlaySceneEight* create();
    static engine::Scene* createScene();

private:
    friend class engine::CreateAccess;
    GamePlaySceneEight();
};

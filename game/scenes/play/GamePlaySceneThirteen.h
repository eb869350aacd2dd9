#pragma once

#include "game/scenes/play/ActionTableScene.h"

// Packing machines: two wheels, then three switches pressed twice each (a bobbing hand shows
// the second press); the butter rides to the pack with the machine running for 5 s, a cheer cuts
// it, and the next indicator.
class GamePlaySceneThirteen : public ActionTableScene {
public:
    static GamePlaySceneThirteen* create();
    static engine::Scene* createScene();

private:
    friend class engine::CreateAccess;
    GamePlaySceneThirteen();
};

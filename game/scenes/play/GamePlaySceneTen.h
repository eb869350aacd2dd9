#pragma once

#include "game/scenes/play/ActionTableScene.h"

// Wheels and machine switches: two wheels, a switch that runs the machine for 3 s, two more
// wheels, a second switch, a fifth wheel. A cheer, and the next indicator.
class GamePlaySceneTen : public ActionTableScene {
public:
    static GamePlaySceneTen* create();
    static engine::Scene* createScene();

private:
    friend class engine::CreateAccess;
    GamePlaySceneTen();
};

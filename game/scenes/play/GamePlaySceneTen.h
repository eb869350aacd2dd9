#pragma once

#include "game/scenes/play/TapStepScene.h"

// Wheels and machine switches: two wheels, a switch that runs the machine for 3 s, two more
// wheels, a second switch, a fifth wheel. A cheer, and the next indicator.
class GamePlaySceneTen : public TapStepScene {
public:
    static GamePlaySceneTen* create();
    static engine::Scene* createScene();

private:
    friend class engine::CreateAccess;
    GamePlaySceneTen();
};

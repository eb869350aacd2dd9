#pragma once

#include "game/scenes/play/ActionTableScene.h"

// Handles and grinder: four handles in turn, then three grinder pipes that each run their
// machine for 2 s. A cheer with every machine sound stopped first, and the next indicator.
class GamePlaySceneTwelve : public ActionTableScene {
public:
    static GamePlaySceneTwelve* create();
    static engine::Scene* createScene();

private:
    friend class engine::CreateAccess;
    GamePlaySceneTwelve();
};

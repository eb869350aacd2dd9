#pragma once

#include "game/scenes/play/ActionTableScene.h"

// The wheel and burner: five wheel turns; the second pours milk, the third lights a gas burner
// whose sound loops until the fifth turns it off again. A cheer, and the next indicator.
class GamePlaySceneNine : public ActionTableScene {
public:
    static GamePlaySceneNine* create();
    static engine::Scene* createScene();

private:
    friend class engine::CreateAccess;
    GamePlaySceneNine();
};

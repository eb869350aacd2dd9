#pragma once

#include "game/scenes/play/DragItemScene.h"

// Butter boxing: after the chef's dialogue two boxes come in one after the other, and the player
// drags a block of butter into each. A block let go anywhere else glides back to the plate.
class GamePlaySceneFourteen : public DragItemScene {
public:
    static GamePlaySceneFourteen* create();
    static engine::Scene* createScene();

private:
    friend class engine::CreateAccess;
    GamePlaySceneFourteen();
};

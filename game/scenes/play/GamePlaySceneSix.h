#pragma once

#include "game/scenes/play/DragItemScene.h"

// The truck loading: the handle opens the truck's door, four jars are dragged in any order onto
// their places in the truck, the handle closes the door and the truck drives off; then the small
// truck is tapped and drives off in turn.
class GamePlaySceneSix : public DragItemScene {
public:
    static GamePlaySceneSix* create();
    static engine::Scene* createScene();

private:
    friend class engine::CreateAccess;
    GamePlaySceneSix();
};

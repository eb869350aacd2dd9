#pragma once

#include "game/scenes/play/DragItemScene.h"

// The pipes: three pipes, dragged in any order until the finger enters the machine's inlet,
// where each slides into its fitted place. The last one fitted starts the machine, which runs
// with its looping sound until the cheer.
class GamePlaySceneFive : public DragItemScene {
public:
    static GamePlaySceneFive* create();
    static engine::Scene* createScene();

private:
    friend class engine::CreateAccess;
    GamePlaySceneFive();
};

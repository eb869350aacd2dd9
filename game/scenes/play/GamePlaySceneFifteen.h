#pragma once

#include "game/scenes/play/DragItemScene.h"

// Box packing: three butter boxes ride in one after the other, and the player drags each onto
// the big box. A box that touches the big box is packed at once; one let go elsewhere slides
// back to where it came in.
class GamePlaySceneFifteen : public DragItemScene {
public:
    static GamePlaySceneFifteen* create();
    static engine::Scene* createScene();

private:
    friend class engine::CreateAccess;
    GamePlaySceneFifteen();
};

#pragma once

#include "game/scenes/play/DragItemScene.h"

// The washing: rub the soap foam over the cow until the bubbles have faded in, tap the shower
// pipe that rinses them off and wets the cow, rub the towel over it until the drops have faded
// out. The progress is the opacity of the bubbles and the drops themselves, so it survives a
// release; the counter only paces the rub sound within one hold.
class GamePlaySceneFour : public DragItemScene {
public:
    static GamePlaySceneFour* create();
    static engine::Scene* createScene();

private:
    friend class engine::CreateAccess;
    GamePlaySceneFour();
};

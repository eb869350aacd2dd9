#pragma once

#include "game/scenes/play/ActionTableScene.h"

// The cow door: three frame-animated cows, a hint at the door, one touch opens it and lets the
// cows out; three moos, a cheer, and the next indicator.
class GamePlaySceneThree : public ActionTableScene {
public:
    static GamePlaySceneThree* create();
    static engine::Scene* createScene();

protected:
    void addEntryContent() override;

private:
    friend class engine::CreateAccess;
    GamePlaySceneThree();
};

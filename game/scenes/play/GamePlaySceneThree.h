#pragma once

#include "game/scenes/play/GamePlayScene.h"

// The cow door: three frame-animated cows, a hint at the door, one touch opens it and lets the
// cows out; three moos, a cheer, and the next indicator.
class GamePlaySceneThree : public GamePlayScene {
public:
    static GamePlaySceneThree* create();
    static engine::Scene* createScene();

protected:
    void addEntryContent() override;
    void playIntro() override;
    bool touchSteps(engine::Vec2 location) override;

private:
    friend class engine::CreateAccess;
    GamePlaySceneThree();
    void cheer();

    bool m_doorArmed = false;
};

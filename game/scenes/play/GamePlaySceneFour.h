#pragma once

#include "game/scenes/play/GamePlayScene.h"

// The washing: rub the soap foam over the cow until the bubbles have faded in, tap the shower
// pipe that rinses them off and wets the cow, rub the towel over it until the drops have faded
// out. The progress is the opacity of the bubbles and the drops themselves, so it survives a
// release; the counter only paces the rub sound within one hold.
class GamePlaySceneFour : public GamePlayScene {
public:
    static GamePlaySceneFour* create();
    static engine::Scene* createScene();

    // The two things that are dragged and rubbed over the cow, in the order they are handled.
    enum Rubbed { Foam, Towel, RubbedCount };

protected:
    void playIntro() override;
    bool touchSteps(engine::Vec2 location) override;
    void touchMovedSteps(engine::Vec2 location) override;
    void touchEndedSteps(engine::Vec2 location) override;

private:
    friend class engine::CreateAccess;
    GamePlaySceneFour();

    void pickUp(Rubbed item, engine::Vec2 location);
    void startShower(engine::Vec2 location);
    void rub(Rubbed item, engine::Vec2 location);
    void letGo(Rubbed item);
    // One qualifying move's progress; answers whether the stage was already done.
    bool foamProgress();
    bool towelProgress();
    void armShower();

    struct RubState {
        bool armed = false;
        bool held = false;
    };
    RubState m_rubbed[RubbedCount];
    bool m_showerArmed = false;
};

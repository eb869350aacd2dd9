#pragma once

#include "game/scenes/play/GamePlayScene.h"

// Butter boxing: after the chef's dialogue two boxes come in one after the other, and the player
// drags a block of butter into each. A block let go anywhere else glides back to the plate.
class GamePlaySceneFourteen : public GamePlayScene {
public:
    static GamePlaySceneFourteen* create();
    static engine::Scene* createScene();

protected:
    void playIntro() override;
    bool touchSteps(engine::Vec2 location) override;
    void touchMovedSteps(engine::Vec2 location) override;
    void touchEndedSteps(engine::Vec2 location) override;

private:
    friend class engine::CreateAccess;
    GamePlaySceneFourteen();
    void dropIntoBox(int butter);
    void armBox(int butter);
    void cheer();

    static constexpr int kButters = 2;
    // Per butter: its box is armed (it may be picked up); it follows the finger.
    bool m_boxArmed[kButters] = {};
    bool m_held[kButters] = {};
};

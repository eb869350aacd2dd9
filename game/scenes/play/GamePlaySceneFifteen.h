#pragma once

#include "game/scenes/play/GamePlayScene.h"

// Box packing: three butter boxes ride in one after the other, and the player drags each onto
// the big box. A box that touches the big box is packed at once; one let go elsewhere slides
// back to where it came in.
class GamePlaySceneFifteen : public GamePlayScene {
public:
    static GamePlaySceneFifteen* create();
    static engine::Scene* createScene();

protected:
    void playIntro() override;
    bool touchSteps(engine::Vec2 location) override;
    void touchMovedSteps(engine::Vec2 location) override;
    void touchEndedSteps(engine::Vec2 location) override;

private:
    friend class engine::CreateAccess;
    GamePlaySceneFifteen();
    void pack(int box);
    void armBox(int box);
    void cheer();

    static constexpr int kBoxes = 3;
    // Per box: it may be picked up (one at a time); it follows the finger.
    bool m_armed[kBoxes] = {};
    bool m_dragging[kBoxes] = {};
};

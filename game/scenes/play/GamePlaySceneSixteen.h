#pragma once

#include "game/scenes/play/GamePlayScene.h"

// Truck to market, the last station: one tap sends the delivery truck off, and ten seconds
// later an end dialogue comes up whose buttons go home or play this scene again. It has no next
// indicator and no hand-over. Not a step table: its end dialogue's buttons answer every touch,
// whatever the state, in the dialogue's own space, and leave the scene at once.
class GamePlaySceneSixteen : public GamePlayScene {
public:
    static GamePlaySceneSixteen* create();
    static engine::Scene* createScene();

protected:
    void playIntro() override;
    bool touchSteps(engine::Vec2 location) override;

private:
    friend class engine::CreateAccess;
    GamePlaySceneSixteen();
    // Whether the dialogue's button `name` holds the touch location.
    [[nodiscard]] bool dialogueButtonHit(const char* name, engine::Vec2 location) const;
    void showEndDialogue();
    void shakeButtons();

    bool m_truckArmed = false;
};

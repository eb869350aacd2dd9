#pragma once

#include "game/scenes/play/GamePlayScene.h"

// The pipes: three pipes, dragged in any order until the finger enters the machine's inlet,
// where each slides into its fitted place. The last one fitted starts the machine, which runs
// with its looping sound until the cheer.
class GamePlaySceneFive : public GamePlayScene {
public:
    static GamePlaySceneFive* create();
    static engine::Scene* createScene();

    // The pipes in the order every touch tests them.
    enum Pipe { Left, Right, Centre, PipeCount };

protected:
    void playIntro() override;
    bool touchSteps(engine::Vec2 location) override;
    void touchMovedSteps(engine::Vec2 location) override;
    void touchEndedSteps(engine::Vec2 location) override;

private:
    friend class engine::CreateAccess;
    GamePlaySceneFive();

    void fit(Pipe pipe);
    [[nodiscard]] bool anyPipeArmed() const;
    void startMachine();

    struct PipeState {
        bool armed = false; // it may be picked up
        bool held = false;  // a touch drags it
    };
    PipeState m_pipes[PipeCount];
    // Set when the centre pipe is fitted; the machine starts at the first move after which no
    // pipe is armed any more.
    bool m_finale = false;
};

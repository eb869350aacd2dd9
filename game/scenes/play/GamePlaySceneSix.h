#pragma once

#include "game/scenes/play/GamePlayScene.h"

// The truck loading: the handle opens the truck's door, four jars are dragged in any order onto
// their places in the truck, the handle closes the door and the truck drives off; then the small
// truck is tapped and drives off in turn.
class GamePlaySceneSix : public GamePlayScene {
public:
    static GamePlaySceneSix* create();
    static engine::Scene* createScene();

    // The jars in the order every touch tests them.
    enum Jar { Jar1, Jar2, Jar3, Jar4, JarCount };

protected:
    void playIntro() override;
    bool touchSteps(engine::Vec2 location) override;
    void touchMovedSteps(engine::Vec2 location) override;
    void touchEndedSteps(engine::Vec2 location) override;

private:
    friend class engine::CreateAccess;
    GamePlaySceneSix();

    [[nodiscard]] bool hits(const char* name, engine::Vec2 location) const;
    void openDoor();
    [[nodiscard]] bool pickUpJar(engine::Vec2 location);
    void closeDoor();
    void sendSmallTruck();
    void load(Jar jar);
    [[nodiscard]] bool anyJarArmed() const;
    void truckFull();

    struct JarState {
        bool armed = false; // it may be picked up
        bool held = false;  // a touch drags it
    };
    bool m_openArmed = false;
    JarState m_jars[JarCount];
    // Set when "jar3" or "jar4" is loaded; the truck is full at the first move after which no
    // jar is armed any more.
    bool m_full = false;
    bool m_closeArmed = false;
    bool m_smallTruckArmed = false;
};

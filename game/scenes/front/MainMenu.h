#pragma once

#include "engine/content/Timeline.h"
#include "engine/core/Create.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/ParticleSystem.h"
#include "game/scenes/base/loadAd.h"

class mainAd;

// The title screen: the animated main page, the background music, "play" into the first
// gameplay scene, "moreGames", the sound button, and the main menu overlay on top.
class MainMenu : public loadAd {
public:
    static engine::Scene* createScene();
    static MainMenu* create();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

private:
    friend class engine::CreateAccess;
    MainMenu() = default;
    [[nodiscard]] engine::Vec2 layerLocation(engine::Touch* touch) const;
    void pressPlay();
    void stopFingerParticles();

    // Built at creation and held until entry adds them: the release pool is drained every
    // frame, and the menu enters halfway through the fade that brings it in.
    mainAd* m_overlay = nullptr;
    engine::RefPtr<engine::Node> m_root;
    engine::Node* m_play = nullptr;
    engine::Node* m_moreGames = nullptr;
    engine::Node* m_title = nullptr;
    engine::RefPtr<engine::Timeline> m_pageTimeline;
    engine::RefPtr<engine::Timeline> m_secondPageTimeline;
    engine::Timeline* m_playTimeline = nullptr;
    engine::Timeline* m_moreGamesTimeline = nullptr;
    engine::Timeline* m_titleTimeline = nullptr;
    bool m_modalOpen = false;
    engine::RefPtr<engine::ParticleSystem> m_click;
    engine::RefPtr<engine::ParticleSystem> m_trail;
};

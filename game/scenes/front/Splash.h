#pragma once

#include "engine/core/Create.h"
#include "engine/core/Geometry.h"
#include "game/scenes/base/loadAd.h"

namespace engine {
class Sprite;
}

// The first screen: a loading picture with a bar that fills in 4 s, the promotion flags reset,
// the banner step once per launch, then the main menu.
class Splash : public loadAd {
public:
    static engine::Scene* createScene();
    static Splash* create();

    bool init() override;
    void showLoading();

private:
    friend class engine::CreateAccess;
    Splash() = default;
    void handOver();

    engine::Sprite* m_background = nullptr;
    engine::Sprite* m_title = nullptr;
    engine::Vec2 m_loadingLabelPosition;
    engine::Vec2 m_titlePosition;
};

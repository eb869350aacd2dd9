#pragma once

#include "engine/core/Create.h"
#include "game/scenes/base/loadAd.h"

namespace engine {
class Layer;
class Menu;
class Node;
class Timeline;
} // namespace engine

// The loading picture a gameplay scene lays over itself when the player presses its "next"
// indicator: "Loading.csb" with a bar that fills from the left in 6 s. It only shows progress;
// the scene that made it runs its own 6 s wait and hands over to the next scene. It registers
// no listener, so touches still reach the scene beneath.
class GamePlaySceneLoading : public loadAd {
public:
    // A new overlay in the release pool, or null when the layer cannot be set up. `menu` may be
    // null (the scenes pass none); `owner` is the scene that lays the overlay; `variant` is
    // accepted and has no effect.
    static GamePlaySceneLoading* create(engine::Menu* menu, engine::Layer* owner, int variant);
    static GamePlaySceneLoading* createGamePlaySceneLoading(engine::Menu* menu,
                                                            engine::Layer* owner, int variant);

private:
    friend class engine::CreateAccess;
    GamePlaySceneLoading() = default;
    using loadAd::init;
    bool init(engine::Menu* menu, engine::Layer* owner, int variant);

    engine::Layer* m_ownerLayer = nullptr;
    engine::Menu* m_ownerMenu = nullptr;
    engine::Node* m_root = nullptr;
    engine::Timeline* m_timeline = nullptr;
};

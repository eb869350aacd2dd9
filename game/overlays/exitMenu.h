#pragma once

#include "engine/core/Create.h"
#include "engine/core/RefPtr.h"
#include "engine/input/KeyCode.h"
#include "game/scenes/base/loadAd.h"

#include <functional>

namespace engine {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Layer;
class Menu;
class Node;
class Timeline;
class Touch;
} // namespace engine

// The exit dialog of the gameplay scenes: the back key brings it in ("exitIn") or out
// ("exitOut"), "no" takes it out, "yes" while it is open ends the application.
//
// Its state is stored, not kept here, so every overlay and every scene sees the same:
// "statusExit" is true while the dialog is open (from 0.5 s after it came in until 0.5 s after
// it was dismissed), "touchStateParentScene" while the overlay owns the input (from the back key
// until 0.5 s after the dismissal); the gameplay scene beneath ignores touches meanwhile.
//
// The overlay never claims a touch, so the scene beneath always gets it too. Its keyboard
// listener has fixed priority 3 and is not tied to the node: the hosting scene removes it with
// all listeners before it leaves, and the overlay removes it itself when it is destroyed.
class exitMenu : public loadAd {
public:
    // A new overlay in the release pool, or null when the layer cannot be set up. `menu` may be
    // null (every caller passes none); when given it is enabled again by "no". `layer` is the
    // hosting scene.
    static exitMenu* createExitMenu(engine::Menu* menu, engine::Layer* layer);
    static exitMenu* create(engine::Menu* menu, engine::Layer* layer);

    // Tests "no" and then "yes" against the touch; always answers false (never claims).
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // The back key (and backspace) brings the dialog in or out; other keys only log.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

private:
    friend class engine::CreateAccess;
    exitMenu() = default;
    ~exitMenu() override;
    using loadAd::init;
    bool init(engine::Menu* menu, engine::Layer* layer);
    // Builds the dialog, closed: frame 0 of its timeline, paused.
    void loadDefault();
    // Runs `change` on the stored state once the dialog's animation has had 0.5 s.
    void afterSettling(std::function<void()> change);

    engine::RefPtr<engine::EventListenerTouchOneByOne> m_touchListener;
    engine::Layer* m_hostLayer = nullptr;
    engine::Node* m_noButton = nullptr;
    engine::Node* m_yesButton = nullptr;
    engine::Node* m_panel = nullptr;
    engine::WeakPtr<engine::Menu> m_menu;
    engine::RefPtr<engine::EventListenerKeyboard> m_keyboardListener;
    engine::Node* m_dialogRoot = nullptr;
    engine::Timeline* m_dialogTimeline = nullptr;
};

#pragma once

#include "engine/core/Create.h"
#include "engine/core/RefPtr.h"
#include "engine/input/KeyCode.h"
#include "game/overlays/ExitDialog.h"
#include "game/scenes/base/loadAd.h"

#include <functional>
#include <optional>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Layer;
class Menu;
class Node;
class Timeline;
class Touch;
} // namespace engine

// The overlay the main menu lays over itself on every entry: a privacy button that brings in
// the privacy-policy panel (the modal), the main menu's own yes/no exit dialog on the back key,
// and two promotion slots that stay hidden.
//
// It never claims a touch, so every touch reaches the main menu beneath as well; while the
// overlay is busy the menu is held off through the scene touch gate ("touchState") and
// "isAdShowing", which this overlay writes before the menu's handler sees the same touch (the
// overlay lies on top, so its listener goes first).
//
// Unlike the gameplay scenes' exit overlay, the dialog's open state is kept here, not stored,
// and "yes" ends the game whenever the dialog is in or coming in, the stored state unasked; from
// the moment it starts going out "yes" does nothing (ExitDialog).
class mainAd : public loadAd {
public:
    // A new overlay in the release pool, or null when the layer cannot be set up. `menu` may be
    // null (the main menu passes none); when given it is disabled while the exit dialog opens and
    // enabled again 0.5 s after the modal or the dialog has gone. `layer` is the hosting screen.
    static mainAd* createmainAd(engine::Menu* menu, engine::Layer* layer);
    static mainAd* create(engine::Menu* menu, engine::Layer* layer);

    // Opens or closes the modal, or tests the exit dialog's "no" and "yes"; always answers false.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // The back key (and backspace) closes the modal once, then brings the dialog in or out.
    void onKeyReleased(engine::KeyCode code, engine::Event* event);

private:
    friend class engine::CreateAccess;
    mainAd() = default;
    ~mainAd() override = default;
    using loadAd::init;
    bool init(engine::Menu* menu, engine::Layer* layer);
    // Builds the exit dialog, closed, and starts listening for the back key.
    void loadDefault2();

    void openPolicy();
    void closePolicy();
    // "no" and "yes" against a touch at `location` (design points).
    void exitDialogTouch(engine::Vec2 location);
    // Runs `then` on this overlay once the modal's animation just started has had 0.5 s.
    void afterSettling(std::function<void()> then);
    // Takes the exit dialog out; 0.5 s later the gate opens and the menu is enabled again.
    void dismissDialog();
    // Enables the menu, if there is one and it is still alive.
    void enableMenu();

    engine::RefPtr<engine::EventListenerTouchOneByOne> m_touchListener;
    engine::Layer* m_hostLayer = nullptr;
    engine::Node* m_policyClose = nullptr;
    engine::Node* m_privacyButton = nullptr;
    engine::Node* m_policyLink = nullptr;
    engine::Node* m_policyOk = nullptr;
    engine::WeakPtr<engine::Menu> m_menu;
    engine::Node* m_overlayRoot = nullptr;
    engine::Timeline* m_overlayTimeline = nullptr;
    bool m_dialogOpen = false;
    // The back key has taken its one turn of closing the modal.
    bool m_backClosedPolicy = false;
    bool m_policyOpen = false;
    std::optional<ExitDialog> m_dialog;
    // "isOnMain" as it was at creation: false only on the first main-menu visit after
    // installation, when closing the dialog by the back key sends no "hideAd".
    bool m_menuSeen = false;
};

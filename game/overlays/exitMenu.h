#pragma once

#include "engine/core/Create.h"
#include "engine/core/RefPtr.h"
#include "engine/input/KeyCode.h"
#include "game/overlays/ExitDialog.h"
#include "game/scenes/base/loadAd.h"

#include <functional>
#include <optional>
#include <utility>

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Layer;
class Menu;
class Touch;
} // namespace engine

// The exit overlay of the gameplay scenes: the back key brings its ExitDialog in or out, "no"
// takes it out, "yes" while it is open (and not yet going out) ends the application.
//
// Its state is stored, not kept here, so every overlay and every scene sees the same:
// "statusExit" is true while the dialog is open (from 0.5 s after it came in until 0.5 s after
// it was dismissed), "touchStateParentScene" while the overlay owns the input (from the back key
// until 0.5 s after the dismissal); the gameplay scene beneath ignores touches meanwhile.
//
// Because the state outlives the scene, an overlay made while it says the dialog is up shows
// the dialog in at once: whatever holds off the scene's touches is on screen.
//
// The overlay never claims a touch, so the scene beneath always gets it too.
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

    // Whether the stored state says the dialog is up (opening, open or closing): either flag set.
    [[nodiscard]] static bool isDialogUp();
    // Whether this overlay's dialog is on screen: coming in, in, or going out.
    [[nodiscard]] bool isDialogShown() const { return m_dialog->isShown(); }
    // `closed` runs in the frame the dialog has closed, by the back key or "no": both stored flags
    // have just been cleared.
    void setOnClosed(std::function<void()> closed) { m_onClosed = std::move(closed); }

private:
    friend class engine::CreateAccess;
    exitMenu() = default;
    ~exitMenu() override = default;
    using loadAd::init;
    bool init(engine::Menu* menu, engine::Layer* layer);
    // Takes the dialog out; 0.5 s later the two flags are cleared, in the given order.
    void dismiss(const char* firstCleared, const char* thenCleared);
    // Builds the dialog, away, and starts listening for the back key.
    void loadDefault();

    engine::RefPtr<engine::EventListenerTouchOneByOne> m_touchListener;
    engine::Layer* m_hostLayer = nullptr;
    engine::WeakPtr<engine::Menu> m_menu;
    std::optional<ExitDialog> m_dialog;
    std::function<void()> m_onClosed;
};

#pragma once

#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"
#include "engine/input/ScopedListener.h"

#include <functional>

namespace engine {
class Event;
class Node;
class Timeline;
} // namespace engine

// The yes/no exit dialog of "exitMenu.csb" as both exit overlays show it (the gameplay scenes'
// and the main menu's): its node tree placed over the overlay that owns it, its way in
// ("exitIn") and out ("exitOut"), its "yes" and "no" buttons and the back key. What the
// dialog's state means (where it is kept, what it holds off) is the owning overlay's rule;
// this class knows only where the dialog stands:
//
//   away --comeIn/showIn--> in --goOut--> going out --0.5 s--> away
//
// Touches are tested against the buttons wherever they are, so frame 0 of the file (the
// closed pose) must keep them off screen. "yes" answers only while the dialog is in: from the
// moment it starts going out a touch that meets it on its way ends nothing.
//
// The keyboard listener (fixed priority 3, not tied to a node) is registered for as long as
// the dialog lives; a screen that removes every listener before it leaves silences it sooner.
class ExitDialog {
public:
    using KeyHandler = std::function<void(engine::KeyCode, engine::Event*)>;

    // Builds the dialog, away, as a child of `overlay` (which must outlive it and runs its
    // timed steps), and hands every released key to `onKey`.
    ExitDialog(engine::Node& overlay, KeyHandler onKey);
    ExitDialog(const ExitDialog&) = delete;
    ExitDialog& operator=(const ExitDialog&) = delete;

    // Plays "exitIn". `settled`, if given, runs on the overlay 0.5 s later, when the animation
    // is over.
    void comeIn(std::function<void()> settled = {});
    // Shows the dialog in at once (the pose "exitIn" ends in), without playing anything.
    void showIn();
    // Plays "exitOut"; from now on "yes" answers nothing. 0.5 s later, when the animation is
    // over, the dialog is away (unless it was brought in again meanwhile) and `settled` runs
    // on the overlay.
    void goOut(std::function<void()> settled);

    // Whether a touch at `location` (design points) lies on "no".
    [[nodiscard]] bool hitsNo(engine::Vec2 location) const;
    // Whether a touch at `location` lies on "yes" while the dialog is in.
    [[nodiscard]] bool answersYes(engine::Vec2 location) const;
    // Whether the dialog's buttons were found in its file (one error line if not).
    [[nodiscard]] bool hasButtons() const { return m_panel && m_yes && m_no; }
    // On screen: coming in, in, or going out (until its 0.5 s have passed).
    [[nodiscard]] bool isShown() const { return m_stand != Stand::Away; }

private:
    enum class Stand { Away, In, GoingOut };

    // Runs `then` on the overlay once the animation just started is over.
    void afterSettling(std::function<void()> then);
    [[nodiscard]] bool hits(const engine::Node* button, engine::Vec2 location) const;

    engine::Node& m_overlay;
    engine::Node* m_root = nullptr;
    engine::Timeline* m_timeline = nullptr;
    engine::Node* m_panel = nullptr;
    engine::Node* m_yes = nullptr;
    engine::Node* m_no = nullptr;
    Stand m_stand = Stand::Away;
    // Counts the animations played, so that the end of a way out that was cut short by a way
    // in does not take the dialog away.
    unsigned m_played = 0;
    engine::ScopedListener m_keyboard;
};

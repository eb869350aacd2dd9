#pragma once

#include <optional>

namespace engine {
class Scene;
} // namespace engine

// What a host that watches the game (the monkey's probes and invariants) may ask of it, and
// nothing more: which kind of screen a scene shows, whether a gameplay scene is handing over to
// the next, and the state of the exit dialog, stored or on screen. A host includes this header,
// not the screens' or overlays' own, and never reads the stored keys by hand.
namespace inspect {

// Whether `scene` shows the main menu; false for null.
[[nodiscard]] bool isMainMenu(const engine::Scene* scene);
// Whether `scene` shows a gameplay scene of the chain; false for null.
[[nodiscard]] bool isGamePlay(const engine::Scene* scene);
// Whether `scene` is a gameplay scene whose loading overlay (the hand-over to the next) is up.
[[nodiscard]] bool isHandingOver(const engine::Scene* scene);

// Whether the stored state says the exit dialog is up (opening, open or closing).
[[nodiscard]] bool exitDialogUp();
// Whether the stored state says the exit overlay owns the input ("touchStateParentScene"): the
// gameplay scene beneath ignores every touch meanwhile.
[[nodiscard]] bool touchesHeldByExitOverlay();

// The exit overlay of a gameplay scene as it is on screen.
enum class ExitOverlay {
    Missing, // not a gameplay scene, or one without its overlay
    Away,    // the overlay is there, its dialog is not on screen
    Shown,   // the dialog is coming in, in, or going out
};
[[nodiscard]] ExitOverlay exitOverlayOf(const engine::Scene* scene);
// The same for a gameplay scene, and none for any other screen: what isGamePlay() and
// exitOverlayOf() answer together, with one look at the scene's layer.
[[nodiscard]] std::optional<ExitOverlay> exitOverlayOfGamePlay(const engine::Scene* scene);

} // namespace inspect

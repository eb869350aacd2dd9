/*
 * Answers questions about a scene by casting its first child to the wanted layer type, so null, an
 * empty scene and another kind of screen all look alike. The two checks that take no scene can
 * differ from what a given scene shows.
 */
#include "game/app/GameInspection.h"

#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/StoredKeys.h"
#include "game/overlays/exitMenu.h"
#include "game/scenes/front/GamePlaySceneLoading.h"
#include "game/scenes/front/MainMenu.h"
#include "game/scenes/play/GamePlayScene.h"

namespace {

// The screen's layer of `scene` as a T, or null: every screen is a scene holding its layer first.
template <class T> const T* screenOf(const engine::Scene* scene) {
    // Must come first: front() on an empty child list is undefined.
    if (!scene || scene->getChildren().empty()) {
        return nullptr;
    }
    return dynamic_cast<const T*>(scene->getChildren().front().get());
}

} // namespace

namespace inspect {

bool isMainMenu(const engine::Scene* scene) {
    return screenOf<MainMenu>(scene) != nullptr;
}

bool isGamePlay(const engine::Scene* scene) {
    return screenOf<GamePlayScene>(scene) != nullptr;
}

bool isHandingOver(const engine::Scene* scene) {
    const auto* layer = screenOf<GamePlayScene>(scene);
    if (!layer) {
        return false;
    }
    // Searches direct children only; an overlay nested deeper would not count.
    for (const auto& child : layer->getChildren()) {
        if (dynamic_cast<const GamePlaySceneLoading*>(child.get())) {
            return true;
        }
    }
    return false;
}

bool exitDialogUp() {
    return exitMenu::isDialogUp();
}

bool touchesHeldByExitOverlay() {
    // A key never written reads as not held.
    return engine::SettingsStore::instance().getBool(keys::kTouchStateParentScene, false);
}

ExitOverlay exitOverlayOf(const engine::Scene* scene) {
    // Folds "no gameplay layer" into Missing; callers needing the difference use the optional
    // form.
    return exitOverlayOfGamePlay(scene).value_or(ExitOverlay::Missing);
}

std::optional<ExitOverlay> exitOverlayOfGamePlay(const engine::Scene* scene) {
    const auto* layer = screenOf<GamePlayScene>(scene);
    if (!layer) {
        return std::nullopt;
    }
    const exitMenu* overlay = layer->getExitOverlay();
    if (!overlay) {
        return ExitOverlay::Missing;
    }
    return overlay->isDialogShown() ? ExitOverlay::Shown : ExitOverlay::Away;
}

} // namespace inspect

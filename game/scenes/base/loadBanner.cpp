/*
 * Chooses the banner step for a layer from two stored flags, with the reply flag taking precedence
 * over the permission flag.
 */
#include "game/scenes/base/loadBanner.h"

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/scenes/base/TemporaryKeys.h"

void loadBanner::setSceneScale(engine::Layer* layer) {
    engine::SettingsStore& settings = engine::SettingsStore::instance();
    // Both flags default to false, so an empty store takes neither branch.
    const bool bannerKnown = settings.getBool(keys::kScaleY, false);
    const bool bannerAllowed = settings.getBool(keys::kBannerAllowed, false);
    if (bannerKnown) {
        engine::log("banner height %d", settings.getInteger(keys::kAdData, 0));
        // PENDING BRIDGE: send "showAd"
        if (layer) {
            // Anchoring at the lower-left corner keeps that corner in place under vertical
            // scaling.
            layer->setAnchorPoint({0, 0});
            layer->setScaleY(1.0f);
        }
    } else if (bannerAllowed) {
        m_bannerLayer = layer;
        setScale();
    }
}

void loadBanner::setScale() {
    // PENDING BRIDGE
}

void loadBanner::returnFromBanner(engine::Node* target, void* data) {}

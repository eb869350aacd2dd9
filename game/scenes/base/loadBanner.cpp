/*
 * Chooses between showing a known banner and requesting a new one, using two stored flags that
 * both default to false, so an empty store leads to no message. A request remembers its layer,
 * sends the message and then registers the selector that routes the reply back to that layer.
 */
#include "game/scenes/base/loadBanner.h"

#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/Messages.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/SendMessageWithParams.h"

void loadBanner::setSceneScale(engine::Layer* layer) {
    engine::SettingsStore& settings = engine::SettingsStore::instance();
    const bool bannerKnown = settings.getBool(keys::kScaleY, false);
    const bool bannerAllowed = settings.getBool(keys::kBannerAllowed, false);
    // This flag wins: with both true the banner is only shown, and a null layer merely skips the
    // layout.
    if (bannerKnown) {
        SendMessageWithParams(messages::kShowAd);
        engine::log("banner height %d", settings.getInteger(keys::kAdData, 0));
        if (layer) {
            layer->setAnchorPoint({0, 0});
            layer->setScaleY(1.0f);
        }
    } else if (bannerAllowed) {
        // Must be set before setScale(), which registers this member as the selector's target.
        m_bannerLayer = layer;
        setScale();
    }
}

void loadBanner::setScale() {
    SendMessageWithParams(messages::kLoadAdMobBanner,
                          engine::ValueMap{{messages::kBundleId, messages::kLoadAdMob}});
    // Emptying the group first keeps repeated requests from piling up entries for older layers.
    NDKHelper::RemoveSelectorsInGroup(messages::kBannerSelectors);
    // The banner layer need not be a loadBanner; the call-back runs only on one that is.
    NDKHelper::AddSelector(
        messages::kBannerSelectors, messages::kReturnFromBanner,
        [](engine::Node* target, void* data) {
            if (auto* banner = dynamic_cast<loadBanner*>(target)) {
                banner->returnFromBanner(target, data);
            }
        },
        m_bannerLayer);
}

void loadBanner::returnFromBanner(engine::Node* /*target*/, void* /*data*/) {}

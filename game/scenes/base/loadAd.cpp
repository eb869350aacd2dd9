/*
 * Turns an interstitial request into a single bridge message, whichever layer or menu asked.
 */
#include "game/scenes/base/loadAd.h"

#include "engine/core/Value.h"
#include "game/bridge/Messages.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/SendMessageWithParams.h"

void loadAd::loadInterAd(engine::Layer* /*layer*/, engine::Menu* /*menu*/) {
    showAd();
}

void loadAd::showAd() {
    // Cleared before sending, so selectors registered earlier in the group are gone by then.
    NDKHelper::RemoveSelectorsInGroup(messages::kAdSelectors);
    SendMessageWithParams(messages::kLoadAdMobInterstitial,
                          engine::ValueMap{{messages::kBundleId, messages::kLoadAdMob}});
}

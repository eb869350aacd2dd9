/*
 * Reduces loadInterAd to a plain showAd call.
 */
#include "game/scenes/base/loadAd.h"

void loadAd::loadInterAd(engine::Layer* layer, engine::Menu* menu) {
    showAd();
}

void loadAd::showAd() {
    // PENDING BRIDGE
}

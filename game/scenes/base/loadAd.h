#pragma once

#include "game/scenes/base/Animations.h"
#include "game/scenes/base/Music.h"

namespace engine {
class Layer;
class Menu;
} // namespace engine

// The common base of every screen and overlay: a layer with the banner hooks, the scene touch
// gate, scene switching, the effect helpers, a sound service of its own, and the interstitial
// advertisement request.
class loadAd : public Animations, public Music {
public:
    // Asks the Java side for an interstitial; the request does not depend on the arguments
    // (the gameplay scenes pass themselves and no menu).
    void loadInterAd(engine::Layer* layer, engine::Menu* menu);
    // Clears the selector group "AdSelectors" and sends "loadAdMobInterstitial"
    // {"bundleid": "loadADMob"}. No reply is expected.
    void showAd();

protected:
    loadAd() = default;
};

#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Node;
} // namespace engine

// The base of every screen: an engine layer with the banner hooks. A screen asks for the banner
// advertisement with setSceneScale(); what happens depends on the stored banner flags: once a
// banner reply has ever arrived ("scaleY") the banner is shown again, else, once banners are
// allowed ("bannerAllowed"), one is requested from the Java side and its reply is routed to the
// requesting layer.
class loadBanner : public engine::Layer {
public:
    // Node::setScale(float) stays callable next to the banner request of the same name.
    using engine::Node::setScale;

    // The banner step for `layer`: with "scaleY" sends "showAd" and puts the layer's anchor at
    // (0, 0) with vertical scale 1; else with "bannerAllowed" requests a banner (setScale) for
    // it; else does nothing.
    void setSceneScale(engine::Layer* layer);
    // Sends "loadAdMobBanner" {"bundleid": "loadADMob"} and makes the banner layer the one
    // entry of the selector group "bannerSel", named "returnFromBanner".
    void setScale();
    // The call-back of the banner reply's selector entry. Does nothing: the bridge itself stores
    // a reply that carries the banner size.
    void returnFromBanner(engine::Node* target, void* data);

protected:
    loadBanner() = default;

private:
    // The layer of the last banner request; the bridge's table holds it weakly.
    engine::Layer* m_bannerLayer = nullptr;
};

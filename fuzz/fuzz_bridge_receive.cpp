// Any text the Java side can send, through what the native method does with it after the string
// conversion: receiveJavaMessage on the engine thread, with a selector table holding a banner
// entry and a call-back entry, then a tick so that routed call-backs run.
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/bridge/CPPNativeCallHandler.h"
#include "game/bridge/Messages.h"
#include "game/bridge/NDKHelper.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

engine::Layer* g_layer = nullptr;
size_t g_seen = 0;

void setUp() {
    engine::Director& director = engine::Director::instance();
    director.reset();
    engine::GLView* view = engine::GLView::createWithFrameSize("fuzz", {1280, 720});
    view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::ExactFit);
    director.setOpenGLView(view);
    engine::Scene* scene = engine::Scene::create();
    g_layer = engine::Layer::create();
    scene->addChild(g_layer);
    director.runWithScene(scene);
    director.tick(1.0 / 30);
    // The call-back reads whatever value it is handed, as a screen's would.
    NDKHelper::AddSelector(
        messages::kBannerSelectors, messages::kReturnFromBanner,
        [](engine::Node*, void* data) {
            if (data) {
                g_seen += static_cast<engine::Value*>(data)->asString().size();
            }
        },
        g_layer);
    NDKHelper::AddSelector(messages::kAdSelectors, "adClosed", nullptr, g_layer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = (setUp(), true);
    (void)ready;
    receiveJavaMessage(std::string(reinterpret_cast<const char*>(data), size));
    engine::Director::instance().tick(1.0 / 30);
    return 0;
}

// A corrupted editor file in the install: parsed, then built into a node tree and a timeline by
// the engine's loader, every animation played a few frames on that tree.
#include "FuzzSupport.h"

#include "engine/content/CsbCache.h"
#include "engine/content/CsbDocument.h"
#include "engine/content/EditorFileLoader.h"
#include "engine/content/FileUtils.h"
#include "engine/content/Timeline.h"
#include "engine/core/ReleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

const std::string& editorFile() {
    static const std::string path = [] {
        // Images and particle files a document names resolve in the real pack, as in the game.
        engine::FileUtils& files = engine::FileUtils::instance();
        files.setDefaultRoot(DAIRY_ASSETS);
        for (const char* folder : {"misc", "scenes", "adLoading"}) {
            files.addSearchPath(folder);
        }
        engine::Director::instance().reset();
        engine::Director::instance().runWithScene(engine::Scene::create());
        return fuzz::scratchFolder() + "/input.csb";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto document = engine::CsbDocument::parse(text, "input.csb", &error);
    if (!document) {
        return 0; // refused with an error line: what the loader below would also say
    }
    fuzz::writeFile(editorFile(), text.data(), text.size());
    engine::CsbCache::instance().clear();

    engine::Director& director = engine::Director::instance();
    engine::Node* root = engine::EditorFileLoader::createNode(editorFile());
    director.getRunningScene()->addChild(root);
    engine::Timeline* timeline = engine::EditorFileLoader::createTimeline(editorFile());
    root->runAction(timeline);
    for (const engine::CsbAnimation& animation : document->timeline().animations) {
        timeline->play(animation.name, true);
        for (int frame = 0; frame < 3; ++frame) {
            director.tick(0.25);
        }
    }
    timeline->gotoFrameAndPause(document->timeline().duration / 2);
    director.tick(1.0 / 30);
    root->removeFromParent();
    engine::ReleasePool::instance().drain();
    return 0;
}

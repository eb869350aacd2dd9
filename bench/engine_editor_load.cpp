// Loading an editor file as a scene does: the node tree and the timeline built from the file,
// read and parsed afresh, against jansson's bare parse of the same text in the same run.
#include "engine/actions/ActionManager.h"
#include "engine/content/CsbCache.h"
#include "engine/content/EditorFileLoader.h"
#include "engine/content/FileUtils.h"
#include "engine/content/Timeline.h"
#include "engine/core/RefPtr.h"
#include "engine/core/ReleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextureCache.h"

#include <benchmark/benchmark.h>
#include <jansson.h>

#include <filesystem>
#include <string>

namespace {

// The largest scene editor file of the pack.
std::string largestSceneFile() {
    namespace fs = std::filesystem;
    // Stays empty if the folder holds no .csb file larger than zero bytes. Of two equally large
    // files the first one met is kept, since the test is a strict greater-than.
    std::string best;
    uintmax_t bestSize = 0;
    for (const auto& entry : fs::directory_iterator(DAIRY_ASSETS "/scenes")) {
        if (entry.path().extension() == ".csb" && entry.file_size() > bestSize) {
            bestSize = entry.file_size();
            // Only the name is kept, without its folder; the callers find the file through the
            // "scenes" search path set by useTheGamePack.
            best = entry.path().filename().string();
        }
    }
    return best;
}

void useTheGamePack() {
    engine::FileUtils& files = engine::FileUtils::instance();
    // FileUtils is one shared instance, so paths added by an earlier benchmark are dropped before
    // the same five are added again.
    files.clearSearchPaths();
    files.setDefaultRoot(DAIRY_ASSETS);
    for (const char* path : {"Armature", "misc", "scenes", "sounds", "adLoading"}) {
        files.addSearchPath(path);
    }
}

void BM_EditorFileTreeAndTimeline(benchmark::State& state) {
    useTheGamePack();
    const std::string file = largestSceneFile();
    for (auto _ : state) {
        engine::CsbCache::instance().clear();
        engine::TextureCache::instance().removeAllTextures();
        engine::RefPtr<engine::Node> root(engine::EditorFileLoader::createNode(file));
        engine::RefPtr<engine::Timeline> timeline(engine::EditorFileLoader::createTimeline(file));
        root->runAction(timeline.get());
        benchmark::DoNotOptimize(root.get());
        root->stopAllActions();
        root.reset();
        timeline.reset();
        engine::ReleasePool::instance().drain();
        // The stopped timeline's entry (and through it the whole parsed document) is dropped
        // at the start of the action manager's next step, as the game's next frame does.
        // Without it every iteration would leave one behind, and the loop would time a heap
        // grown by some 20 KB an iteration (50 MB by the end) and a list of retired entries
        // that every stopAllActions() walks.
        engine::Director::instance().getActionManager().update(0);
    }
    state.SetLabel(file);
}
BENCHMARK(BM_EditorFileTreeAndTimeline);

void BM_JanssonBareParseOfTheSameFile(benchmark::State& state) {
    useTheGamePack();
    const std::string file = largestSceneFile();
    // Read once before the loop, so the time covers parsing and freeing the JSON but no file
    // access.
    const auto text = engine::FileUtils::instance().getString(file).value_or("");
    for (auto _ : state) {
        json_error_t error;
        json_t* document = json_loadb(text.data(), text.size(), 0, &error);
        benchmark::DoNotOptimize(document);
        json_decref(document);
    }
    state.SetLabel(file);
}
BENCHMARK(BM_JanssonBareParseOfTheSameFile);

} // namespace

BENCHMARK_MAIN();

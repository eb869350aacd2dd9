// Editor files with many sibling nodes: the cost of a sibling must not grow with their number.
// One root with N children, as text (written once per size), parsed into a document and built
// into a node tree with its timeline, as a scene's load does. The time per child at 100,000
// siblings against the time per child at 1,000 shows whether the load is linear (a ratio near 1).
#include "engine/actions/ActionManager.h"
#include "engine/content/CsbCache.h"
#include "engine/content/CsbDocument.h"
#include "engine/content/EditorFileLoader.h"
#include "engine/content/FileUtils.h"
#include "engine/content/Timeline.h"
#include "engine/core/RefPtr.h"
#include "engine/core/ReleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Children of alternating local z (so that inserting them sorts), one of them animated.
std::string siblingsFile(int count) {
    std::string text = R"({"format": "dairy-csb", "version": 1, "root": {"name": "root", )"
                       R"("type": "node", "children": [)";
    for (int i = 0; i < count; ++i) {
        text += i == 0 ? "" : ", ";
        text += R"({"name": "n)" + std::to_string(i) + R"(", "type": "node", "z": )" +
                std::to_string(i % 3 - 1) + R"(, "position": [1, 2]})";
    }
    text += R"(]}, "timeline": {"animations": [{"name": "a", "start": 0, "end": 10}], )"
            R"("tracks": [{"node": "n0", "property": "opacity", )"
            R"("keys": [{"frame": 0, "value": 0}, {"frame": 10, "value": 255}]}]}})";
    return text;
}

const std::string& siblingsText(int count) {
    static std::string texts[2];
    std::string& text = texts[count > 1000 ? 1 : 0];
    if (text.empty()) {
        text = siblingsFile(count);
    }
    return text;
}

void BM_ParseSiblings(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string& text = siblingsText(count);
    for (auto _ : state) {
        std::string error;
        auto document = engine::CsbDocument::parse(text, "siblings.csb", &error);
        if (!document) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(document.get());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ParseSiblings)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The whole load of a scene's file: read, parse, node tree, timeline started on the root.
void BM_LoadSiblings(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("dairy-bench-siblings-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string name = "siblings" + std::to_string(count) + ".csb";
    std::ofstream(folder / name, std::ios::binary) << siblingsText(count);
    engine::FileUtils& files = engine::FileUtils::instance();
    files.clearSearchPaths();
    files.setDefaultRoot(folder.string());
    for (auto _ : state) {
        engine::CsbCache::instance().clear();
        engine::RefPtr<engine::Node> root(engine::EditorFileLoader::createNode(name));
        engine::RefPtr<engine::Timeline> timeline(engine::EditorFileLoader::createTimeline(name));
        root->runAction(timeline.get());
        benchmark::DoNotOptimize(root.get());
        root->stopAllActions();
        root.reset();
        timeline.reset();
        engine::ReleasePool::instance().drain();
        // The stopped timeline, and the document it holds, is dropped at the action manager's
        // next step, as in the game's next frame; without it every iteration leaves one behind.
        engine::Director::instance().getActionManager().update(0);
    }
    state.SetItemsProcessed(state.iterations() * count);
    fs::remove_all(folder);
}
BENCHMARK(BM_LoadSiblings)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

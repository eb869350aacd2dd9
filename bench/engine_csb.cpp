// Parsing an editor file: our parse (JSON text to a checked CsbDocument) against the bare
// JSON parse of the same text, in the same run. The node-tree build is measured elsewhere.
#include "engine/content/CsbDocument.h"
#include "engine/content/FileText.h"

#include <benchmark/benchmark.h>
#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The largest editor file we have: the pack's own and the benchmark's scene-sized one.
const std::string& largestEditorFile() {
    static const std::string text = [] {
        namespace fs = std::filesystem;
        std::string best;
        for (const char* folder : {DAIRY_ASSETS, DAIRY_SOURCE_DIR "/bench/data"}) {
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                if (entry.path().extension() != ".csb") {
                    continue;
                }
                std::string content;
                std::string error;
                if (engine::readFileText(entry.path().string(), content, &error) &&
                    content.size() > best.size()) {
                    best = std::move(content);
                }
            }
        }
        std::string error;
        const auto doc = engine::CsbDocument::parse(best, "largest.csb", &error);
        if (!doc) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::abort();
        }
        return best;
    }();
    return text;
}

void BM_JanssonLoads(benchmark::State& state) {
    const std::string& text = largestEditorFile();
    for (auto _ : state) {
        json_error_t error;
        json_t* root = json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, &error);
        benchmark::DoNotOptimize(root);
        json_decref(root);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JanssonLoads);

void BM_CsbDocumentParse(benchmark::State& state) {
    const std::string& text = largestEditorFile();
    std::string error;
    size_t nodes = 0;
    for (auto _ : state) {
        auto doc = engine::CsbDocument::parse(text, "largest.csb", &error);
        benchmark::DoNotOptimize(doc);
        nodes = doc->root().children.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["rootChildren"] = static_cast<double>(nodes);
}
BENCHMARK(BM_CsbDocumentParse);

} // namespace

BENCHMARK_MAIN();

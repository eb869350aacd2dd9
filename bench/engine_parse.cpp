// The editor-file parser's cost per item: a file of N sibling nodes, N animations and N tracks
// (each track on its own node, so that every duplicate check and every track's node look-up
// has N others to be told apart from). The time per item at 100,000 against the time per item
// at 10,000 shows whether the parse is linear (a ratio near 1). A last run parses a file as
// large as a pack file may be (the 64 MiB cap) once, for its time and its memory.
#include "engine/content/CsbDocument.h"
#include "engine/content/FileText.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>
#include <string>

namespace {

std::string itemsFile(int count) {
    std::string children, animations, tracks;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const char* comma = i == 0 ? "" : ", ";
        children += comma;
        children += R"({"name": "n)" + n + R"(", "type": "node", "position": [1, 2]})";
        animations += comma;
        animations += R"({"name": "a)" + n + R"(", "start": 0, "end": 10})";
        tracks += comma;
        tracks += R"({"node": "n)" + n +
                  R"(", "property": "opacity", "keys": [{"frame": 0, "value": 0}, )"
                  R"({"frame": 10, "value": 255}]})";
    }
    return R"({"format": "dairy-csb", "version": 1, "root": {"name": "root", "type": "node", )"
           R"("children": [)" +
           children + R"(]}, "timeline": {"animations": [)" + animations + R"(], "tracks": [)" +
           tracks + "]}}";
}

const std::string& itemsText(int count) {
    static std::map<int, std::string> texts;
    std::string& text = texts[count];
    if (text.empty()) {
        text = itemsFile(count);
    }
    return text;
}

// A file of as many items as fit below the cap (the numbers in the names grow with the count,
// so the first guess is made smaller until it fits).
struct FileAtTheCap {
    std::string text;
    int count = 0;
};

const FileAtTheCap& fileAtTheCap() {
    static FileAtTheCap file;
    if (file.text.empty()) {
        const auto cap = static_cast<double>(engine::kMaxAssetFileBytes);
        file.count = static_cast<int>(cap / (static_cast<double>(itemsText(1000).size()) / 1000));
        for (file.text = itemsFile(file.count); file.text.size() > engine::kMaxAssetFileBytes;
             file.text = itemsFile(file.count)) {
            file.count =
                static_cast<int>(file.count * cap / static_cast<double>(file.text.size()) * 0.995);
        }
    }
    return file;
}

long peakResidentKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool parseOnce(benchmark::State& state, const std::string& text) {
    std::string error;
    auto document = engine::CsbDocument::parse(text, "items.csb", &error);
    if (!document) {
        state.SkipWithError(error.c_str());
        return false;
    }
    benchmark::DoNotOptimize(document.get());
    return true;
}

// First, so that the peak it reports is its own: jansson's tree and the document (the text is
// made before the peak is taken).
void BM_ParseAtTheCap(benchmark::State& state) {
    const std::string& text = fileAtTheCap().text;
    const int count = fileAtTheCap().count;
    // Taken once, before the first parse: a repetition's own peak is the first one's.
    static const long before = peakResidentKb();
    for (auto _ : state) {
        if (!parseOnce(state, text)) {
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["file_MiB"] = static_cast<double>(text.size()) / (1 << 20);
    state.counters["items"] = count;
    state.counters["peak_rss_growth_MiB"] = static_cast<double>(peakResidentKb() - before) / 1024;
}
BENCHMARK(BM_ParseAtTheCap)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ParseItems(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::string& text = itemsText(count);
    for (auto _ : state) {
        if (!parseOnce(state, text)) {
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ParseItems)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Every gameplay scene of the chain, as the game runs it:
//   SceneBuild/<scene>   creation plus entry (editor file, particle systems, sprites), as on
//                        the scene's first visit, coming from the scene before it;
//   JanssonParse/<scene> jansson's bare parse of that scene's editor file, for the ratio;
//   SceneFrame/<scene>   one frame at the scene's busiest: its intro played, a finger down on
//                        the scene's draggable item (or mid-screen) and moving every frame, and
//                        every particle system of the scene kept emitting;
//   SceneFade/<scene>    the dearest frame of the half-second fade from that busy scene to a
//                        new one: the frame that enters the new scene (its creation is not in
//                        any frame: the game builds the next scene before the fade).
// Every figure is the time of one frame (one build, one parse); the report sets them against
// the 33.3 ms of a 30 fps frame and against each other.
#include "bench/support/GameBench.h"

#include "engine/content/CsbCache.h"
#include "engine/content/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlayScene.h"

#include <benchmark/benchmark.h>
#include <jansson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using bench::GameBench;

struct SceneCase {
    std::string name;
    engine::Scene* (*create)();
    const char* dragged; // the node a finger picks up at the busiest moment; null: mid-screen
};

// The draggable item a drag scene's player picks up first, by scene; the other scenes are
// busiest with a finger mid-screen.
const std::map<std::string, const char*> kDragged = {
    {"GamePlaySceneFive", "leftPipe"},
    {"GamePlaySceneSix", "jar1"},
    {"GamePlaySceneFourteen", "butter1"},
    {"GamePlaySceneFifteen", "butterBox1"},
};

// Every scene of the chain, in its order, as the scenes link it. A dragged item named for a
// scene the chain does not hold is a mistake of this file, and stops the benchmarks.
std::vector<SceneCase> chainScenes() {
    std::vector<SceneCase> out;
    for (const GamePlayChain::Scene& scene : GamePlayChain::scenes()) {
        const auto dragged = kDragged.find(scene.name);
        out.push_back(
            {scene.name, scene.factory, dragged == kDragged.end() ? nullptr : dragged->second});
    }
    for (const auto& [name, item] : kDragged) {
        if (std::none_of(out.begin(), out.end(), [&wanted = name](const SceneCase& scene) {
                return scene.name == wanted;
            })) {
            std::fprintf(stderr, "game_scenes: no scene %s in the chain, for its item %s\n",
                         name.c_str(), item);
            std::exit(2);
        }
    }
    return out;
}

const std::vector<SceneCase>& scenes() {
    static const std::vector<SceneCase> all = chainScenes();
    return all;
}

constexpr double kFrame = 1.0 / 30;
// Long enough for every scene's intro to end and its first step to wait for the finger.
constexpr double kIntroSeconds = 8;
constexpr double kFadeSeconds = 0.5;
// Particle systems that have run their course are restarted this often.
constexpr int kRestartEveryFrames = 15;

const std::string& editorFileOf(const SceneCase& scene) {
    static std::map<std::string, std::string> files;
    std::string& file = files[scene.name];
    if (file.empty()) {
        GameBench::prepare();
        engine::Scene* built = scene.create();
        auto* layer = dynamic_cast<GamePlayScene*>(built->getChildren().front().get());
        file = layer->getSetup().editorFile;
        GameBench::tearDown();
    }
    return file;
}

// The scene that comes before `scene` in the chain (the last one for the first).
const SceneCase& previousOf(const SceneCase& scene) {
    const std::vector<SceneCase>& chain = scenes();
    for (size_t i = 0; i < chain.size(); ++i) {
        if (chain[i].create == scene.create) {
            return chain[(i + chain.size() - 1) % chain.size()];
        }
    }
    return chain.back();
}

// Each iteration is the scene's first visit in a run: the scene before it has just been played
// (so what every scene shares, the skeleton's pictures, the exit dialog and the particle
// definitions, is known), while the scene's own editor file is not parsed yet and none of the
// files only it uses has been looked up.
void BM_SceneBuild(benchmark::State& state, const SceneCase& scene) {
    engine::FileUtils& files = engine::FileUtils::instance();
    const std::string path = files.fullPathFor(editorFileOf(scene));
    const SceneCase& previous = previousOf(scene);
    for (auto _ : state) {
        files.purgeCachedEntries();
        GameBench::prepare();
        engine::Director::instance().runWithScene(previous.create());
        GameBench::prepare();
        engine::CsbCache::instance().forget(path);
        const auto start = std::chrono::steady_clock::now();
        engine::Director::instance().runWithScene(scene.create());
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        GameBench::tearDown();
    }
}

void BM_JanssonParse(benchmark::State& state, const SceneCase& scene) {
    const std::string file = editorFileOf(scene);
    GameBench::prepare();
    const std::string text = engine::FileUtils::instance().getString(file).value_or("");
    GameBench::tearDown();
    if (text.empty()) {
        state.SkipWithError(("cannot read " + file).c_str());
        return;
    }
    for (auto _ : state) {
        json_error_t error;
        json_t* document = json_loadb(text.data(), text.size(), 0, &error);
        benchmark::DoNotOptimize(document);
        json_decref(document);
    }
    state.SetLabel(file);
}

// The draggable item of that name: the scenes pick their items up from the root of their
// editor tree.
engine::Node* draggable(const char* name) {
    engine::Scene* running = engine::Director::instance().getRunningScene();
    const auto* layer = dynamic_cast<GamePlayScene*>(running->getChildren().front().get());
    return layer && layer->getSceneRoot() ? layer->getSceneRoot()->getChildByName(name) : nullptr;
}

// The running scene at its busiest: the intro played, a finger down and moving, every particle
// system emitting. Answers the view point the finger went down at.
engine::Vec2 startBusyMoment(const SceneCase& scene) {
    engine::Director& director = engine::Director::instance();
    director.runWithScene(scene.create());
    GameBench::tickSeconds(kIntroSeconds);
    const engine::Vec2 finger =
        GameBench::viewCentreOf(scene.dragged ? draggable(scene.dragged) : nullptr);
    director.handleTouchBegan(0, finger);
    GameBench::keepParticlesEmitting(director.getRunningScene());
    return finger;
}

// One busy frame: the finger wiggles by a point either way (never reaching a drop target).
void busyFrame(engine::Vec2 finger, int frame) {
    engine::Director& director = engine::Director::instance();
    if (frame % kRestartEveryFrames == 0) {
        GameBench::keepParticlesEmitting(director.getRunningScene());
    }
    director.handleTouchMoved(0, {finger.x + ((frame & 1) ? 1.0f : -1.0f), finger.y});
    director.tick(kFrame);
}

void BM_SceneFrame(benchmark::State& state, const SceneCase& scene) {
    GameBench::prepare();
    const engine::Vec2 finger = startBusyMoment(scene);
    int frame = 0;
    for (auto _ : state) {
        busyFrame(finger, ++frame);
    }
    GameBench::tearDown();
}

// Each iteration times the fade's frames one by one and keeps the dearest: the one in which the
// new scene is entered.
void BM_SceneFade(benchmark::State& state, const SceneCase& scene) {
    constexpr int kFadeFrames = static_cast<int>(kFadeSeconds / kFrame) + 2;
    for (auto _ : state) {
        GameBench::prepare();
        const engine::Vec2 finger = startBusyMoment(scene);
        engine::Director::instance().replaceScene(scene.create(), kFadeSeconds);
        double dearest = 0;
        for (int frame = 0; frame < kFadeFrames; ++frame) {
            const auto start = std::chrono::steady_clock::now();
            busyFrame(finger, frame + 1);
            const auto end = std::chrono::steady_clock::now();
            dearest = std::max(dearest, std::chrono::duration<double>(end - start).count());
        }
        state.SetIterationTime(dearest);
        GameBench::tearDown();
    }
}

void registerAll() {
    for (const SceneCase& scene : scenes()) {
        const std::string& name = scene.name;
        benchmark::RegisterBenchmark(("BM_SceneBuild/" + name).c_str(), BM_SceneBuild, scene)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_JanssonParse/" + name).c_str(), BM_JanssonParse, scene)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_SceneFrame/" + name).c_str(), BM_SceneFrame, scene)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_SceneFade/" + name).c_str(), BM_SceneFade, scene)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond)
            ->Iterations(60);
    }
}

// Every scene built and entered once before anything is timed: the first scene of a process
// pays for what every later one finds ready (the heap grown, the library's symbols bound, the
// shared editor files and particle definitions parsed), as the splash screen and the main menu
// pay for it in the game.
void warmUp() {
    for (const SceneCase& scene : scenes()) {
        GameBench::prepare();
        engine::Director::instance().runWithScene(scene.create());
        GameBench::tickSeconds(1);
        GameBench::tearDown();
    }
}

} // namespace

int main(int argc, char** argv) {
    GameBench::start();
    warmUp();
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GameBench::finish();
    return 0;
}

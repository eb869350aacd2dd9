// One frame of the main page drawn by the software renderer: at the design size (one texel to
// one pixel), and stretched onto larger windows (bilinear sampling everywhere). Beside each, the
// machine's limit for a frame of that size: a plain fill of its pixels, as the renderer clears a
// frame.
#include "engine/content/EditorFileLoader.h"
#include "engine/content/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

namespace {

void renderMainPage(benchmark::State& state) {
    using namespace engine;
    const Size output{static_cast<float>(state.range(0)), static_cast<float>(state.range(1))};
    Director& director = Director::instance();
    director.reset();
    GLView* view = GLView::createWithFrameSize("bench", output);
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
    director.setOpenGLView(view);
    FileUtils& files = FileUtils::instance();
    files.clearSearchPaths();
    files.setDefaultRoot(DAIRY_ASSETS);
    for (const char* path : {"Armature", "misc", "scenes", "sounds", "adLoading"}) {
        files.addSearchPath(path);
    }
    Scene* scene = Scene::create();
    scene->addChild(EditorFileLoader::createNode("mainPage.csb"));
    director.runWithScene(scene);

    SoftwareRenderer renderer;
    // The steady state of a still page: the first frame decodes the pictures, the second keeps
    // the stretched ones resampled.
    Image frame = renderer.renderFrame(output);
    renderer.renderFrameInto(frame);
    for (auto _ : state) {
        renderer.renderFrameInto(frame);
        benchmark::DoNotOptimize(frame.rgba.data());
        benchmark::ClobberMemory();
    }
    director.reset();
    TextureCache::instance().removeAllTextures();
}

void fillFrame(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (auto _ : state) {
        pixman_fill(pixels.data(), width, 32, 0, 0, width, height, 0xFF000000u);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

void BM_RenderMainPage(benchmark::State& state) {
    renderMainPage(state);
}
BENCHMARK(BM_RenderMainPage)
    ->Args({960, 640})
    ->Args({1440, 960})
    ->Args({1920, 1280})
    ->Unit(benchmark::kMillisecond);

void BM_FillFrame(benchmark::State& state) {
    fillFrame(state);
}
BENCHMARK(BM_FillFrame)
    ->Args({960, 640})
    ->Args({1440, 960})
    ->Args({1920, 1280})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// One frame of the main page drawn by the software renderer: at the design size (one texel to
// one pixel), and stretched onto a larger window (bilinear sampling everywhere).
#include "engine/content/EditorFileLoader.h"
#include "engine/content/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"

#include <benchmark/benchmark.h>

namespace {

void renderMainPage(benchmark::State& state, engine::Size output) {
    using namespace engine;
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
    Image frame = renderer.renderFrame(output); // decodes the pictures once
    for (auto _ : state) {
        renderer.renderFrameInto(frame);
        benchmark::DoNotOptimize(frame.rgba.data());
        benchmark::ClobberMemory();
    }
    director.reset();
    TextureCache::instance().removeAllTextures();
}

void BM_RenderMainPage960x640(benchmark::State& state) {
    renderMainPage(state, {960, 640});
}
BENCHMARK(BM_RenderMainPage960x640)->Unit(benchmark::kMillisecond);

void BM_RenderMainPage1440x960(benchmark::State& state) {
    renderMainPage(state, {1440, 960});
}
BENCHMARK(BM_RenderMainPage1440x960)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

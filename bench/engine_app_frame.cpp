// What an app's draw call costs: the main page rendered at 960x640, then handed over as the
// premultiplied R, G, B, A bytes a Bitmap takes (NativeGame.draw, through AppFrameWriter into a
// buffer the app keeps from frame to frame, as its Bitmap's buffer is), against the render alone.
#include "engine/content/EditorFileLoader.h"
#include "engine/content/FileUtils.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/render/AppFrameWriter.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

constexpr engine::Size kSurface{960, 640};
constexpr int kWidth = 960;
constexpr int kHeight = 640;

void showMainPage() {
    using namespace engine;
    Director& director = Director::instance();
    director.reset();
    director.setOpenGLView(GLView::createWithFrameSize("bench", kSurface));
    FileUtils& files = FileUtils::instance();
    files.clearSearchPaths();
    files.setDefaultRoot(DAIRY_ASSETS);
    for (const char* path : {"Armature", "misc", "scenes", "sounds", "adLoading"}) {
        files.addSearchPath(path);
    }
    Scene* scene = Scene::create();
    scene->addChild(EditorFileLoader::createNode("mainPage.csb"));
    director.runWithScene(scene);
}

void tearDown() {
    engine::Director::instance().reset();
    engine::TextureCache::instance().removeAllTextures();
}

void appFrame(benchmark::State& state) {
    showMainPage();
    engine::SoftwareRenderer renderer;
    engine::AppFrameWriter writer;
    std::vector<uint8_t> buffer(static_cast<size_t>(kWidth) * kHeight * 4);
    writer.write(renderer, kWidth, kHeight, buffer.data()); // the pictures decoded once
    for (auto _ : state) {
        writer.write(renderer, kWidth, kHeight, buffer.data());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    tearDown();
}
BENCHMARK(appFrame)->Unit(benchmark::kMillisecond);

void renderedFrame(benchmark::State& state) {
    showMainPage();
    engine::SoftwareRenderer renderer;
    engine::Image frame = renderer.renderFrame(kSurface); // the pictures decoded once
    for (auto _ : state) {
        renderer.renderFrameInto(frame);
        benchmark::DoNotOptimize(frame.rgba.data());
        benchmark::ClobberMemory();
    }
    tearDown();
}
BENCHMARK(renderedFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

/*
 * Sets up and clears the process-wide engine state that the benchmarks share, and drives game time
 * by hand. The calls nest: start() once, then prepare() and tearDown() around each measurement,
 * then finish(). The singletons outlive every benchmark, so what one leaves behind would reach the
 * next without the clearing in between.
 */
#include "bench/support/GameBench.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/ReleasePool.h"
#include "engine/director/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameHost.h"
#include "game/bridge/NDKHelper.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace bench {

namespace {

std::filesystem::path& dataFolder() {
    static std::filesystem::path folder;
    return folder;
}

} // namespace

void GameBench::start() {
    // mkdtemp writes the name it picks over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/dairy-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("dairy bench: cannot make a settings folder");
        std::exit(1);
    }
    dataFolder() = pattern;
    engine::Log::setSink({});
    engine::AudioEngine::instance().setBackend(nullptr);
    GameHost::setAssetFolder(DAIRY_ASSETS);
    if (!GameHost::setDataFolder(dataFolder().string())) {
        std::fprintf(stderr, "dairy bench: the settings store does not open in %s\n",
                     dataFolder().c_str());
        std::exit(1);
    }
}

void GameBench::finish() {
    // Scenes go first, while the settings store is still open.
    tearDown();
    engine::SettingsStore::instance().close();
    // With an error code, a failed removal does not throw at exit.
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder(), ignored);
}

void GameBench::prepare() {
    // Clearing first lets callers prepare twice in a row, dropping the scene that ran between.
    tearDown();
    engine::Director::instance().claimMainThread();
    AppDelegate::prepareDevice();
}

void GameBench::tearDown() {
    engine::Director::instance().reset();
    NDKHelper::selectorList.clear();
    engine::TextureCache::instance().removeAllTextures();
    // Drained last, to take in anything the steps above hand to the pool.
    engine::ReleasePool::instance().drain();
}

void GameBench::tickSeconds(double seconds) {
    // Rounded to whole ticks: 0.5 s gives 15, 8 s gives 240.
    const long frames = std::lround(seconds * 30);
    for (long i = 0; i < frames; ++i) {
        engine::Director::instance().tick(1.0 / 30);
    }
}

void GameBench::keepParticlesEmitting(engine::Node* node) {
    if (auto* system = dynamic_cast<engine::ParticleSystem*>(node)) {
        // A system still active keeps its run; `node` itself must not be null.
        if (!system->isActive()) {
            system->resetSystem();
        }
    }
    for (const auto& child : node->getChildren()) {
        keepParticlesEmitting(child.get());
    }
}

engine::Vec2 GameBench::viewCentreOf(const engine::Node* node) {
    engine::Director& director = engine::Director::instance();
    if (!node) {
        return director.convertToUI(
            {AppDelegate::kDesignWidth / 2, AppDelegate::kDesignHeight / 2});
    }
    const engine::Size size = node->getContentSize();
    const engine::Rect box =
        node->getNodeToWorldTransform().applyToRect({0, 0, size.width, size.height});
    return director.convertToUI(box.center());
}

} // namespace bench

/*
 * Passes a host's folder choices to the engine's shared instances and, for a relaunch in the same
 * process, empties those instances one after another.
 */
#include "game/app/GameHost.h"

#include "engine/content/FileUtils.h"
#include "engine/content/ParticleConfigCache.h"
#include "engine/core/ReleasePool.h"
#include "engine/director/Director.h"
#include "engine/input/Device.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/SettingsStore.h"
#include "game/bridge/NDKHelper.h"

bool GameHost::setDataFolder(const std::string& folder) {
    return engine::SettingsStore::instance().open(folder);
}

void GameHost::setAssetFolder(const std::string& folder) {
    engine::FileUtils::instance().setDefaultRoot(folder);
}

void GameHost::resetProcessState() {
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.claimMainThread();
    // Entries hold their targets weakly, so clearing them after the director's reset touches no
    // destroyed node.
    NDKHelper::selectorList.clear();
    engine::FileUtils& files = engine::FileUtils::instance();
    files.clearSearchPaths();
    files.purgeCachedEntries();
    engine::ParticleConfigCache::instance().clear();
    engine::TextureCache::instance().removeAllTextures();
    engine::Device::setAccelerometerEnabled(false);
    // Drained last, so that whatever the steps above left in the pool goes too.
    engine::ReleasePool::instance().drain();
}

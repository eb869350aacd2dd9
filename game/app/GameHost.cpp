#include "game/app/GameHost.h"

#include "engine/content/FileUtils.h"
#include "engine/storage/SettingsStore.h"

bool GameHost::setDataFolder(const std::string& folder) {
    return engine::SettingsStore::instance().open(folder);
}

void GameHost::setAssetFolder(const std::string& folder) {
    engine::FileUtils::instance().setDefaultRoot(folder);
}

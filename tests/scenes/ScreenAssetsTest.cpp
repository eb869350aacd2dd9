#include "engine/content/AssetCheck.h"
#include "engine/content/AssetManifest.h"
#include "game/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// Everything the game's code declares it looks up is in the pack, found the way the game's file
// lookup finds it.
TEST(ScreenAssets, ThePackHoldsEveryDeclaredFileNodeAndAnimation) {
    const engine::AssetManifest& manifest = engine::AssetManifest::instance();
    std::set<std::string> owners;
    for (const engine::AssetManifest::Entry& entry : manifest.entries()) {
        owners.insert(entry.owner);
    }
    for (const char* owner : {"Music", "GamePlaySceneLoading", "ExitDialog"}) {
        EXPECT_TRUE(owners.contains(owner)) << owner << " declares nothing";
    }

    const std::vector<std::string> searchPaths(AppDelegate::kSearchPaths.begin(),
                                               AppDelegate::kSearchPaths.end());
    const auto misses = engine::AssetCheck::check(
        manifest.requirements(), engine::AssetCheck::searchPathResolver(DAIRY_ASSETS, searchPaths));
    for (const std::string& miss : misses) {
        ADD_FAILURE() << miss;
    }
}

} // namespace

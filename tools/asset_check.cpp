// The asset checker: proves that the pack holds every file, node and animation the game's code
// declares it looks up, found the way the game's file lookup finds them.
// Usage: asset_check ASSET_FOLDER
// Prints every miss by name and exits 1 when there is one; prints a one-line summary otherwise.
#include "engine/content/AssetCheck.h"
#include "engine/content/AssetManifest.h"
#include "game/app/AppDelegate.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2 || !*argv[1]) {
        std::fprintf(stderr, "usage: asset_check ASSET_FOLDER\n");
        return 2;
    }
    const std::string root = argv[1];
    const engine::AssetManifest& manifest = engine::AssetManifest::instance();
    const std::vector<std::string> searchPaths(AppDelegate::kSearchPaths.begin(),
                                               AppDelegate::kSearchPaths.end());
    const std::vector<std::string> misses = engine::AssetCheck::check(
        manifest.requirements(), engine::AssetCheck::searchPathResolver(root, searchPaths));
    for (const std::string& miss : misses) {
        std::printf("missing: %s\n", miss.c_str());
    }
    std::set<std::string> owners;
    for (const engine::AssetManifest::Entry& entry : manifest.entries()) {
        owners.insert(entry.owner);
    }
    std::printf("asset check of %s: %zu requirements of %zu screens, %zu missing\n", root.c_str(),
                manifest.entries().size(), owners.size(), misses.size());
    return misses.empty() ? 0 : 1;
}

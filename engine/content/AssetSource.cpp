/*
 * Holds the installed source in one atomic pointer, which appAssetPath consults before it strips
 * the pack's root from a path.
 */
#include "engine/content/AssetSource.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<AssetSource*> g_source{nullptr};
} // namespace

void setAssetSource(AssetSource* source) {
    g_source.store(source, std::memory_order_release);
}

AssetSource* assetSource() {
    return g_source.load(std::memory_order_acquire);
}

std::optional<std::string> appAssetPath(std::string_view path) {
    if (!assetSource() || path.substr(0, kAppAssetRoot.size()) != kAppAssetRoot) {
        return std::nullopt;
    }
    path.remove_prefix(kAppAssetRoot.size());
    while (!path.empty() && path.front() == '/') {
        path.remove_prefix(1);
    }
    return std::string(path);
}

} // namespace engine

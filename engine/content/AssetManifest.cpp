/*
 * Collects asset requirements with their owners in one process-wide list and hands them out in the
 * order declared.
 */
#include "engine/content/AssetManifest.h"

namespace engine {

AssetManifest& AssetManifest::instance() {
    // Built on first use, so declarations made during static initialisation find it ready
    // whichever source file runs first.
    static AssetManifest manifest;
    return manifest;
}

void AssetManifest::declare(const std::string& owner,
                            const std::vector<AssetRequirement>& requirements) {
    for (const AssetRequirement& requirement : requirements) {
        m_entries.push_back({owner, requirement});
    }
}

std::vector<AssetRequirement> AssetManifest::requirements() const {
    std::vector<AssetRequirement> out;
    out.reserve(m_entries.size());
    for (const Entry& entry : m_entries) {
        out.push_back(entry.requirement);
    }
    return out;
}

} // namespace engine

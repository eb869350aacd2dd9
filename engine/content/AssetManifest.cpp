/*
 * Declarations pile up in m_declared and are flattened into m_entries when somebody first reads
 * them, which is also when a `make` function runs. requirements() goes through entries(), so both
 * readers see the same list.
 */
#include "engine/content/AssetManifest.h"

#include <utility>

namespace engine {

AssetManifest& AssetManifest::instance() {
    static AssetManifest manifest;
    return manifest;
}

void AssetManifest::declare(std::string owner, std::vector<AssetRequirement> requirements) {
    m_declared.push_back({std::move(owner), std::move(requirements)});
}

void AssetManifest::declare(std::string owner, Requirements make) {
    m_declared.push_back({std::move(owner), {}, make});
}

const std::vector<AssetManifest::Entry>& AssetManifest::entries() const {
    for (Declaration& declaration : m_declared) {
        if (declaration.make) {
            declaration.requirements = declaration.make();
        }
        // The requirement is moved out, the owner copied, since one declaration can yield several
        // entries.
        for (AssetRequirement& requirement : declaration.requirements) {
            m_entries.push_back({declaration.owner, std::move(requirement)});
        }
    }
    // Emptied so that the next read does not lay the same declarations out twice.
    m_declared.clear();
    return m_entries;
}

std::vector<AssetRequirement> AssetManifest::requirements() const {
    const std::vector<Entry>& all = entries();
    std::vector<AssetRequirement> out;
    out.reserve(all.size());
    for (const Entry& entry : all) {
        out.push_back(entry.requirement);
    }
    return out;
}

} // namespace engine

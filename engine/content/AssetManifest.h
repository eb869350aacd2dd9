#pragma once

#include "engine/content/AssetCheck.h"

#include <string>
#include <vector>

namespace engine {

// The files, nodes and animations that code looks up, declared next to the code that uses
// them, so the asset checker can prove before any run that the pack holds all of them.
// Declarations are made at static initialisation (see AssetDeclaration) and only read after.
class AssetManifest {
public:
    struct Entry {
        std::string owner; // who looks it up, e.g. a screen's class name
        AssetRequirement requirement;
    };

    static AssetManifest& instance();

    void declare(const std::string& owner, const std::vector<AssetRequirement>& requirements);
    [[nodiscard]] const std::vector<Entry>& entries() const { return m_entries; }
    [[nodiscard]] std::vector<AssetRequirement> requirements() const;

private:
    std::vector<Entry> m_entries;
};

// Declares requirements when the program starts; define one at namespace scope in the .cpp
// of the code that uses the assets:
//   const engine::AssetDeclaration kAssets("MainMenu", {
//       engine::AssetRequirement::nodeExists("mainPage.csb", "play"), ...});
class AssetDeclaration {
public:
    AssetDeclaration(const std::string& owner, const std::vector<AssetRequirement>& requirements) {
        AssetManifest::instance().declare(owner, requirements);
    }
};

} // namespace engine

#pragma once

#include "engine/content/AssetCheck.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

// The files, nodes and animations that code looks up, declared next to the code that uses
// them, so the asset checker can prove before any run that the pack holds all of them.
// Declarations are made at static initialisation (see AssetDeclaration) and only read after,
// on the main thread.
class AssetManifest {
public:
    struct Entry {
        std::string owner; // who looks it up, e.g. a screen's class name
        AssetRequirement requirement;
    };

    static AssetManifest& instance();

    void declare(std::string owner, std::vector<AssetRequirement> requirements);
    // Every requirement declared, in the order of the declarations, each beside its owner.
    [[nodiscard]] const std::vector<Entry>& entries() const;
    [[nodiscard]] std::vector<AssetRequirement> requirements() const;

private:
    struct Declaration {
        std::string owner;
        std::vector<AssetRequirement> requirements;
    };

    // A declaration is kept as it is made, while the program starts (where a copy of each
    // requirement beside its owner would cost every start, --version too), and laid out as
    // entries when they are first read.
    mutable std::vector<Declaration> m_declared;
    mutable std::vector<Entry> m_entries;
};

// Declares requirements when the program starts; define one at namespace scope in the .cpp
// of the code that uses the assets:
//   const engine::AssetDeclaration kAssets("MainMenu", {
//       engine::AssetRequirement::nodeExists("mainPage.csb", "play"), ...});
class AssetDeclaration {
public:
    AssetDeclaration(std::string owner, std::vector<AssetRequirement> requirements) {
        AssetManifest::instance().declare(std::move(owner), std::move(requirements));
    }
};

} // namespace engine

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

    using Requirements = std::vector<AssetRequirement> (*)();

    void declare(std::string owner, std::vector<AssetRequirement> requirements);
    // Requirements that `make` works out (from a scene's tables, say) when the entries are
    // first read, not while the program starts.
    void declare(std::string owner, Requirements make);
    // Every requirement declared, in the order of the declarations, each beside its owner.
    [[nodiscard]] const std::vector<Entry>& entries() const;
    [[nodiscard]] std::vector<AssetRequirement> requirements() const;

private:
    struct Declaration {
        std::string owner;
        std::vector<AssetRequirement> requirements;
        Requirements make = nullptr; // when set, what `requirements` holds is made by it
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
// Requirements worked out from tables are given as a function, which runs when they are first
// read, so that a start that reads none (`dairy --version`) does not pay for them:
//   const engine::AssetDeclaration kAssets("GamePlaySceneNine", [] { return assetsOf(...); });
class AssetDeclaration {
public:
    AssetDeclaration(std::string owner, std::vector<AssetRequirement> requirements) {
        AssetManifest::instance().declare(std::move(owner), std::move(requirements));
    }
    AssetDeclaration(std::string owner, AssetManifest::Requirements make) {
        AssetManifest::instance().declare(std::move(owner), make);
    }
};

} // namespace engine

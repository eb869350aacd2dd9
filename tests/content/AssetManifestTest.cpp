// The manifest of what code declares it looks up: every declaration's requirements, in the order
// they were declared, each beside its owner, however the declarations and the reads interleave.
#include "engine/content/AssetManifest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using engine::AssetManifest;
using engine::AssetRequirement;

// "owner: file node" of each entry from `from` on.
std::vector<std::string> listed(const AssetManifest& manifest, size_t from) {
    std::vector<std::string> out;
    const std::vector<AssetManifest::Entry>& entries = manifest.entries();
    for (size_t i = from; i < entries.size(); ++i) {
        out.push_back(entries[i].owner + ": " + entries[i].requirement.file + " " +
                      entries[i].requirement.node);
    }
    return out;
}

TEST(AssetManifest, ListsEveryDeclarationInItsOrderAlsoWhenMadeAfterAFirstRead) {
    AssetManifest& manifest = AssetManifest::instance();
    const size_t before = manifest.entries().size();
    const engine::AssetDeclaration menu("MenuOfAManifestTest",
                                        {AssetRequirement::nodeExists("menu.csb", "play"),
                                         AssetRequirement::nodeHidden("menu.csb", "play/glow")});
    // Requirements worked out by a function (as a scene does from its tables) take the place of
    // their declaration, made when they are first read.
    static int made = 0;
    const engine::AssetDeclaration tables("TablesOfAManifestTest", [] {
        ++made;
        return std::vector<AssetRequirement>{AssetRequirement::nodeExists("tables.csb", "row")};
    });
    const engine::AssetDeclaration dialog("DialogOfAManifestTest",
                                          {AssetRequirement::nodeExists("dialog.csb", "yes")});
    EXPECT_EQ(made, 0);
    const std::vector<std::string> first = {
        "MenuOfAManifestTest: menu.csb play", "MenuOfAManifestTest: menu.csb play/glow",
        "TablesOfAManifestTest: tables.csb row", "DialogOfAManifestTest: dialog.csb yes"};
    EXPECT_EQ(listed(manifest, before), first);
    EXPECT_EQ(made, 1);

    // A declaration made once the entries have been read (a library opened later) joins them.
    const engine::AssetDeclaration later("LaterOfAManifestTest",
                                         {AssetRequirement::fileExists("later.png")});
    std::vector<std::string> all = first;
    all.emplace_back("LaterOfAManifestTest: later.png ");
    EXPECT_EQ(listed(manifest, before), all);
    EXPECT_EQ(made, 1); // made once, not at every read

    const std::vector<AssetRequirement> requirements = manifest.requirements();
    ASSERT_EQ(requirements.size(), before + all.size());
    EXPECT_EQ(requirements[before + 1].kind, AssetRequirement::Kind::NodeHidden);
    EXPECT_EQ(requirements[before + 1].node, "play/glow");
    EXPECT_EQ(requirements.back().file, "later.png");
}

} // namespace

/*
 * Writes small editor files into a temporary folder and loads them through EditorFileLoader, to
 * check sibling order, very many siblings and the size limit. The fixture points the FileUtils
 * singleton at that folder and empties CsbCache before and after each test, because both outlive a
 * single test. Each test then writes its file, calls createNode() and reads the tree or the logged
 * lines.
 */
#include "engine/content/EditorFileLoader.h"
#include "engine/content/CsbCache.h"
#include "engine/content/FileUtils.h"
#include "engine/scene/Node.h"
#include "support/engine/EngineTest.h"
#include "support/engine/LogCapture.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
namespace {

// Editor files written for the test into a folder of their own.
class EditorFileLoaderTest : public test::EngineTest {
protected:
    // The base set-up runs first, so that the root and the empty search paths set here are the
    // ones in force when a test loads its file.
    void SetUp() override {
        EngineTest::SetUp();
        FileUtils& files = FileUtils::instance();
        files.clearSearchPaths();
        files.purgeCachedEntries();
        files.setDefaultRoot(m_dir.path());
        CsbCache::instance().clear();
    }
    // What was loaded from the temporary folder is dropped from the cache, so that no later test
    // is given it.
    void TearDown() override {
        CsbCache::instance().clear();
        EngineTest::TearDown();
    }

    // One root whose children are given as JSON objects.
    void writeFile(const std::string& name, const std::string& children) const {
        m_dir.write(name, R"({"format": "dairy-csb", "version": 1, "root": {"name": "root", )"
                          R"("type": "node", "children": [)" +
                              children + "]}}");
    }

    testing_support::TempDir m_dir;
};

// Names of the direct children in their stored order; grandchildren are left out.
std::vector<std::string> childNames(const Node* node) {
    std::vector<std::string> names;
    for (const auto& child : node->getChildren()) {
        names.push_back(child->getName());
    }
    return names;
}

TEST_F(EditorFileLoaderTest, SiblingsStandInLocalZOrderAndInFileOrderAmongEquals) {
    std::string children;
    // The values are mixed on purpose: -1 gives b, d, then 0 gives c, f, then 1 gives a, e. Each
    // pair keeps the order it has in the file.
    const std::pair<const char*, int> nodes[] = {{"a", 1},  {"b", -1}, {"c", 0},
                                                 {"d", -1}, {"e", 1},  {"f", 0}};
    for (const auto& [name, z] : nodes) {
        children += std::string(children.empty() ? "" : ", ") + R"({"name": ")" + name +
                    R"(", "type": "node", "z": )" + std::to_string(z) + "}";
    }
    writeFile("order.csb", children);
    Node* root = EditorFileLoader::createNode("order.csb");
    EXPECT_EQ(childNames(root), (std::vector<std::string>{"b", "d", "c", "f", "a", "e"}));
    EXPECT_EQ(root->getChildByName("e")->getLocalZOrder(), 1);
}

// Loading costs the same per sibling however many there are (bench_engine_siblings measures
// it); here such a file must simply load whole.
TEST_F(EditorFileLoaderTest, AHundredThousandSiblingsLoad) {
    constexpr int kCount = 100000;
    std::string children;
    // An entry takes at most 45 characters, with its comma, five digits and "-1", so 48 each is
    // enough for the text to grow without moving.
    children.reserve(kCount * 48);
    // i % 3 - 1 runs through -1, 0, 1. The last index, 99999, has z -1 and ends the first group,
    // so the last child overall is 99998 with z 1.
    for (int i = 0; i < kCount; ++i) {
        children += std::string(i == 0 ? "" : ", ") + R"({"name": "n)" + std::to_string(i) +
                    R"(", "type": "node", "z": )" + std::to_string(i % 3 - 1) + "}";
    }
    writeFile("siblings.csb", children);
    testing_support::LogCapture errors;
    Node* root = EditorFileLoader::createNode("siblings.csb");
    EXPECT_TRUE(errors.lines().empty());
    ASSERT_EQ(root->getChildrenCount(), static_cast<size_t>(kCount));
    EXPECT_EQ(root->getChildren().front()->getName(), "n0");    // the first of z -1
    EXPECT_EQ(root->getChildren().back()->getName(), "n99998"); // the last of z 1
}

TEST_F(EditorFileLoaderTest, AFileOverTheSizeLimitIsRefusedNamingTheFileAndTheLimit) {
    const std::string path = m_dir.write("huge.csb", "");
    std::filesystem::resize_file(path, std::uintmax_t{1} << 30); // sparse: takes no disk
    testing_support::LogCapture errors;
    // The refusal still gives a node, just without children, as for a file that is missing.
    Node* root = EditorFileLoader::createNode("huge.csb");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    ASSERT_EQ(errors.lines().size(), 1u);
    const std::string& line = errors.lines()[0];
    // The line must hold the full path, not only the name that was asked for.
    EXPECT_NE(line.find(path), std::string::npos) << line;
    EXPECT_NE(line.find("1073741824 bytes"), std::string::npos) << line;
    EXPECT_NE(line.find("at most 64 MiB"), std::string::npos) << line;
}

} // namespace
} // namespace engine

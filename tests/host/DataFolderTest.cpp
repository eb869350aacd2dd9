// The run's data folder: the one named with --data, kept as it is; else a fresh temporary one,
// in memory for a run that asks for it (the monkey's) where the machine has a folder in memory,
// removed with its content when the run ends.

#include "host/run/DataFolder.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace host::test {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

bool isBelow(const fs::path& path, const fs::path& folder) {
    const fs::path parent = fs::weakly_canonical(path).parent_path();
    return parent == fs::weakly_canonical(folder);
}

// TMPDIR set for the time of a test, so that the temporary folder is one it can look into.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const std::string& folder) {
        if (const char* old = std::getenv("TMPDIR")) {
            m_old = old;
        }
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderAt() {
        if (m_old) {
            ::setenv("TMPDIR", m_old->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

private:
    std::optional<std::string> m_old;
};

TEST(DataFolder, AFreshFolderIsInMemoryOnlyWhenAskedAndGoesAtTheEnd) {
    TempDir dir;
    const TemporaryFolderAt tmp(dir.path());
    struct Case {
        const char* what;
        DataFolder::Scratch scratch;
        fs::path expectedParent;
    };
    const bool memory = fs::is_directory("/dev/shm") && ::access("/dev/shm", W_OK) == 0;
    const std::vector<Case> cases = {
        {"the temporary folder", DataFolder::Scratch::TemporaryFolder, dir.path()},
        {"in memory", DataFolder::Scratch::InMemory, memory ? "/dev/shm" : dir.path()},
    };
    for (const Case& c : cases) {
        std::string path;
        {
            DataFolder folder;
            std::string error;
            ASSERT_TRUE(folder.prepare(std::nullopt, error, c.scratch)) << c.what << ": " << error;
            path = folder.path();
            EXPECT_TRUE(isBelow(path, c.expectedParent)) << c.what << ": " << path;
            EXPECT_TRUE(fs::is_empty(path)) << c.what;
            std::ofstream(fs::path(path) / "settings.sqlite") << "x";
        }
        EXPECT_FALSE(fs::exists(path)) << c.what << ": " << path << " was left behind";
    }
}

TEST(DataFolder, ANamedFolderIsUsedAsItIsAndKept) {
    TempDir dir;
    const std::string named = dir / "data";
    for (const DataFolder::Scratch scratch :
         {DataFolder::Scratch::TemporaryFolder, DataFolder::Scratch::InMemory}) {
        {
            DataFolder folder;
            std::string error;
            ASSERT_TRUE(folder.prepare(named, error, scratch)) << error;
            EXPECT_EQ(folder.path(), named);
            dir.write("data/settings.sqlite", "kept");
        }
        EXPECT_TRUE(fs::exists(dir / "data/settings.sqlite"));
    }
    dir.write("file", "");
    DataFolder folder;
    std::string error;
    EXPECT_FALSE(folder.prepare(dir / "file", error, DataFolder::Scratch::InMemory));
    EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
}

} // namespace
} // namespace host::test

#include "engine/content/FileUtils.h"
#include "support/engine/LogCapture.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using engine::FileUtils;
using testing_support::LogCapture;
using testing_support::TempDir;

// An asset root with the game's search paths and one folder outside it:
//   assets/a.png  assets/Armature/a.png  assets/misc/b.png  assets/misc/c.png
//   assets/sounds/c.png  assets/sounds/pizza/door_open.mp3  extra/d.png  secret.txt
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* file :
             {"assets/a.png", "assets/Armature/a.png", "assets/misc/b.png", "assets/misc/c.png",
              "assets/sounds/c.png", "assets/sounds/pizza/door_open.mp3", "extra/d.png",
              "secret.txt"}) {
            m_dir.write(file, file);
        }
        files().setDefaultRoot(m_dir / "assets");
        files().clearSearchPaths();
        for (const std::string& path : {std::string("Armature"), std::string("misc"),
                                        std::string("sounds"), m_dir / "extra"}) {
            files().addSearchPath(path);
        }
    }
    void TearDown() override {
        files().keepFolderListings(false);
        files().clearSearchPaths();
        files().setDefaultRoot("");
    }

    static FileUtils& files() { return FileUtils::instance(); }
    [[nodiscard]] std::string at(const std::string& relative) const { return m_dir / relative; }

    TempDir m_dir;
    LogCapture m_log;
};

TEST_F(FileUtilsTest, ANameIsTriedAsGivenThenUnderEachSearchPathInOrder) {
    struct Case {
        std::string name;
        std::string found; // relative to the temporary folder; "" when missing
    };
    const Case cases[] = {
        {"a.png", "assets/a.png"},      // as given beats every search path
        {"b.png", "assets/misc/b.png"}, // second search path
        {"c.png", "assets/misc/c.png"}, // in two search paths: the earlier wins
        {"d.png", "extra/d.png"},       // an absolute search path
        {"pizza/door_open.mp3", "assets/sounds/pizza/door_open.mp3"},
        {"misc/c.png", "assets/misc/c.png"},                // a folder in the name, under the root
        {"misc/../a.png", "assets/a.png"},                  // stays inside the root
        {"./misc//b.png", "assets/misc/b.png"},             // "." and doubled slashes drop out
        {at("assets/sounds/c.png"), "assets/sounds/c.png"}, // absolute: as it is
        {"Armature", ""},                                   // a folder is not a file
        {"../secret.txt", ""},                              // leads out of every folder
        {"nowhere.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing file gives the empty string. It is written out here because at("") would give
        // the temporary folder itself.
        EXPECT_EQ(files().fullPathFor(c.name), c.found.empty() ? "" : at(c.found));
        // Both calls have to agree for every name in the table.
        EXPECT_EQ(files().isFileExist(c.name), !c.found.empty());
    }
}

// While it lives, opening any file or folder fails with "too many open files": a real listing
// error, which permissions cannot give to tests that run as root.
class NoFreeFileDescriptors {
public:
    NoFreeFileDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        // POSIX gives out the lowest free number, so opening and closing a file tells which number
        // would be used next.
        const int lowestFree = ::open("/dev/null", O_RDONLY);
        ::close(lowestFree);
        // Only the soft limit is lowered; the hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        rlimit none = m_saved;
        // The limit is one above the highest number allowed. If 3 is the lowest free number, a
        // limit of 3 leaves just 0 to 2, all taken. Files already open keep working.
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        ::setrlimit(RLIMIT_NOFILE, &none);
    }
    ~NoFreeFileDescriptors() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }
    // A copy would put the old limit back when it dies, while the first object is still meant to
    // hold it down.
    NoFreeFileDescriptors(const NoFreeFileDescriptors&) = delete;
    NoFreeFileDescriptors& operator=(const NoFreeFileDescriptors&) = delete;

private:
    rlimit m_saved{};
};

TEST_F(FileUtilsTest, AFolderThatCannotBeListedIsNamedOnceAndItsFilesAreStillFound) {
    // Folders listed earlier would be answered from memory, and the failing listing would not be
    // tried.
    files().purgeCachedEntries();
    std::string found;
    // Not empty at first, so that the empty string checked below must come from the look-up.
    std::string missing = "?";
    {
        // Only the look-ups run inside this block. The checks come after it, when files can be
        // opened again.
        const NoFreeFileDescriptors noFreeFileDescriptors;
        // This look-up needs the root, Armature and misc, then stops at its hit. The next one
        // finds nothing, so it also needs sounds and extra, which makes five folders in all.
        found = files().fullPathFor("b.png");
        missing = files().fullPathFor("nowhere.png");
    }
    EXPECT_EQ(found, at("assets/misc/b.png"));
    EXPECT_EQ(missing, "");
    EXPECT_EQ(files().fullPathFor("pizza/door_open.mp3"), at("assets/sounds/pizza/door_open.mp3"));

    // One line for each folder, the first time a look-up needed it; then the one "not found".
    std::vector<std::string> unlisted;
    int notFound = 0;
    for (const std::string& line : m_log.lines()) {
        if (line.find("cannot be listed (Too many open files)") != std::string::npos) {
            unlisted.push_back(line);
        } else if (line.find("not found") != std::string::npos) {
            ++notFound;
        }
    }
    const std::string folders[] = {"assets", "assets/Armature", "assets/misc", "assets/sounds",
                                   "extra"};
    // Must stop the test on a mismatch, since the loop below indexes both lists together.
    ASSERT_EQ(unlisted.size(), std::size(folders));
    for (size_t i = 0; i < std::size(folders); ++i) {
        // The folders are named in the order of the search, the root first.
        EXPECT_NE(unlisted[i].find("folder \"" + at(folders[i]) + "\" cannot"), std::string::npos)
            << unlisted[i];
    }
    EXPECT_EQ(notFound, 1);
}

TEST_F(FileUtilsTest, AMissingFileGivesOneLineNamingEveryPlaceLookedIn) {
    ::testing::internal::CaptureStderr();
    // A missing file gives nullopt, which differs from the empty vector of an empty file.
    EXPECT_EQ(files().getData("sounds/cow.mp3"), std::nullopt);
    const std::string stderrText = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(m_log.lines().size(), 1u);
    const std::string& line = m_log.lines()[0];
    // The same line goes to the error output, and nothing else does.
    EXPECT_EQ(stderrText, line + "\n");
    // The root and the four search paths, each with the whole name appended, folder included.
    for (const std::string& place :
         {at("assets/sounds/cow.mp3"), at("assets/Armature/sounds/cow.mp3"),
          at("assets/misc/sounds/cow.mp3"), at("assets/sounds/sounds/cow.mp3"),
          at("extra/sounds/cow.mp3")}) {
        EXPECT_NE(line.find('"' + place + '"'), std::string::npos) << place << " in " << line;
    }
    EXPECT_NE(line.find("\"sounds/cow.mp3\""), std::string::npos) << line;

    m_log.clear();
    // Asking whether a file exists is a question with a normal "no", so it logs nothing.
    EXPECT_FALSE(files().isFileExist("sounds/cow.mp3"));
    EXPECT_TRUE(m_log.lines().empty());
    // The file does exist, one level above the root, but the name is refused for leaving the
    // folder, and the message says so.
    EXPECT_EQ(files().fullPathFor("../secret.txt"), "");
    ASSERT_EQ(m_log.lines().size(), 1u);
    EXPECT_NE(m_log.lines()[0].find("leads out"), std::string::npos) << m_log.lines()[0];
}

TEST_F(FileUtilsTest, WholeFilesAreReadByteForByte) {
    std::string bytes;
    // Every byte value occurs, and the length goes past 65536, so neither text handling nor a read
    // in one 64 KiB piece would pass unseen.
    for (int i = 0; i < 70000; ++i) {
        bytes += static_cast<char>(i % 256);
    }
    // The length is given because the text begins with a zero byte.
    bytes += std::string("\0\r\n\x1a", 4);
    m_dir.write("assets/misc/binary.bin", bytes);
    m_dir.write("assets/empty.txt", "");

    const auto data = files().getData("binary.bin");
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(std::string(data->begin(), data->end()), bytes);
    EXPECT_EQ(files().getString("binary.bin"), bytes);
    EXPECT_EQ(files().getString("empty.txt"), std::string());
    EXPECT_EQ(files().getData("empty.txt"), std::vector<unsigned char>());
    EXPECT_TRUE(m_log.lines().empty());
}

TEST_F(FileUtilsTest, ChangesToTheRootOrTheSearchPathsAreSeenAtOnce) {
    EXPECT_EQ(files().fullPathFor("a.png"), at("assets/a.png"));
    m_dir.write("other/Armature/a.png", "other");
    files().setDefaultRoot(m_dir / "other");
    // The other root has no a.png directly under it. The relative search path "Armature" now means
    // the folder below the new root.
    EXPECT_EQ(files().fullPathFor("a.png"), at("other/Armature/a.png"));

    // A slash at the end of the root must not show up as a double slash in the path.
    files().setDefaultRoot(m_dir / "assets/");
    EXPECT_EQ(files().fullPathFor("b.png"), at("assets/misc/b.png"));
    // A path that is already there is neither added twice nor moved to the end.
    files().addSearchPath("misc");
    EXPECT_EQ(files().searchPaths(),
              (std::vector<std::string>{"Armature", "misc", "sounds", m_dir / "extra"}));
    files().clearSearchPaths();
    EXPECT_TRUE(files().searchPaths().empty());
    // The file lies in misc only, so without search paths it is gone, even though it was found a
    // moment ago.
    EXPECT_FALSE(files().isFileExist("b.png"));

    // A file found once is remembered until the cache is purged.
    files().addSearchPath("misc");
    EXPECT_EQ(files().fullPathFor("b.png"), at("assets/misc/b.png"));
    // By the search order the root comes before misc, so this new file would win if the name were
    // looked up afresh.
    m_dir.write("assets/b.png", "now under the root");
    EXPECT_EQ(files().fullPathFor("b.png"), at("assets/misc/b.png"));
    files().purgeCachedEntries();
    EXPECT_EQ(files().fullPathFor("b.png"), at("assets/b.png"));

    // So is a folder's listing: a file added after a look-up has listed its folder is seen
    // once the cache is purged.
    EXPECT_FALSE(files().isFileExist("late.png"));
    m_dir.write("assets/misc/late.png", "added while the game runs");
    EXPECT_FALSE(files().isFileExist("late.png"));
    files().purgeCachedEntries();
    EXPECT_EQ(files().fullPathFor("late.png"), at("assets/misc/late.png"));
}

// A host that launches the game again in its process keeps the folders' listings: the new
// launch's search paths still decide where a name is found, and a file that was not there when
// its folder was listed stays unseen.
TEST_F(FileUtilsTest, WithListingsKeptALaunchAgainFindsThroughItsOwnSearchPaths) {
    files().keepFolderListings(true);
    EXPECT_EQ(files().fullPathFor("c.png"), at("assets/misc/c.png"));
    EXPECT_EQ(files().fullPathFor("d.png"), at("extra/d.png"));
    m_dir.write("assets/sounds/late.png", "added after the listing");

    // The launch again: the process's look-ups are forgotten, its search paths set anew.
    files().clearSearchPaths();
    files().purgeCachedEntries();
    files().setDefaultRoot(m_dir / "assets");
    files().addSearchPath("sounds");
    files().addSearchPath("misc");
    EXPECT_EQ(files().fullPathFor("c.png"), at("assets/sounds/c.png"));
    EXPECT_EQ(files().fullPathFor("b.png"), at("assets/misc/b.png"));
    EXPECT_FALSE(files().isFileExist("d.png")) << "extra is no search path any more";
    EXPECT_FALSE(files().isFileExist("late.png"));
    // Search paths changed without a purge are seen at once too.
    files().clearSearchPaths();
    files().addSearchPath("misc");
    EXPECT_EQ(files().fullPathFor("c.png"), at("assets/misc/c.png"));
    EXPECT_TRUE(m_log.lines().empty());

    files().keepFolderListings(false);
    files().addSearchPath("sounds");
    files().purgeCachedEntries();
    EXPECT_EQ(files().fullPathFor("late.png"), at("assets/sounds/late.png"));
}

TEST_F(FileUtilsTest, ALinkToAFileIsAFileAndALinkToAFolderIsNot) {
    std::filesystem::create_symlink(at("assets/a.png"), at("assets/misc/linked.png"));
    std::filesystem::create_directory_symlink(at("assets/Armature"), at("assets/misc/folder"));
    std::filesystem::create_symlink(at("assets/gone.png"), at("assets/misc/dangling.png"));
    // Forgets earlier listings, so that the new links are seen.
    files().purgeCachedEntries();
    EXPECT_EQ(files().fullPathFor("linked.png"), at("assets/misc/linked.png"));
    EXPECT_FALSE(files().isFileExist("folder"));
    EXPECT_FALSE(files().isFileExist("dangling.png"));
    // The linked folder does not count as a file but can be walked through, and the path keeps the
    // name of the link.
    EXPECT_EQ(files().fullPathFor("folder/a.png"), at("assets/misc/folder/a.png"));
}

} // namespace

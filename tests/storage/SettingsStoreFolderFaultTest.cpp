// The store under faults of its folder rather than of its own bytes: a file system that turns
// read-only, a log or index that cannot be opened, a table of another shape, and links that point
// the store's file at another program's database. In each the player's values must survive and
// nothing that is not the store's own may be written.
#include "engine/storage/SettingsStore.h"
#include "storage/StoreTestSupport.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using storage_support::becomeNobody;
using storage_support::checkAPlayersValues;
using storage_support::ChildRun;
using storage_support::firstRow;
using storage_support::joined;
using storage_support::kNobody;
using storage_support::runInChild;
using storage_support::SettingsStoreTest;
using storage_support::storeAPlayersValues;
using testing_support::readFile;

// A child's exit status: it could not mount a file system of its own.
constexpr int kCannotMount = 77;

// Runs `sql` on the file with a plain connection; returns SQLite's message, or "" on success.
std::string runSql(const std::string& path, const std::string& sql, bool checkpointOnClose = true) {
    sqlite3* db = nullptr;
    std::string error;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
    } else {
        // Without a checkpoint at the close the last commits stay in the write-ahead log alone,
        // as a killed process leaves them.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, checkpointOnClose ? 0 : 1, nullptr);
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : "failed";
        }
        sqlite3_free(message);
    }
    sqlite3_close(db);
    return error;
}

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool contains(const std::string& line, const std::string& part) {
    return line.find(part) != std::string::npos;
}

// --- A file system remounted read-only -----------------------------------------------------

struct ReadOnlyMount {
    const char* name;
    // Whether the last value is still only in the write-ahead log (the game was killed before
    // the file system turned read-only), or the store was closed and its log folded in.
    bool lastValueInTheLog;
};

class SettingsStoreReadOnlyMountTest : public SettingsStoreTest,
                                       public ::testing::WithParamInterface<ReadOnlyMount> {};

// The store's folder is a tmpfs of the child's own mount namespace, remounted read-only between
// two launches. The second launch reads every value, keeps its changes in memory for the run, says
// so in one line and moves nothing (it could not). Made writable again, the file has its values.
TEST_P(SettingsStoreReadOnlyMountTest, ReadsEveryValueAndKeepsChangesInMemory) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "mounting a tmpfs in a mount namespace of its own needs root";
    }
    const bool inTheLog = GetParam().lastValueInTheLog;
    const std::string folder = m_dir / "data";
    const std::string path = folder + "/" + SettingsStore::kFileName;
    fs::create_directories(folder);
    const ChildRun run = runInChild([&] {
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("dairy-store", folder.c_str(), "tmpfs", 0, "size=1m") != 0) {
            return kCannotMount;
        }
        SettingsStore& s = SettingsStore::instance();
        if (!s.open(folder)) {
            return 2;
        }
        storeAPlayersValues();
        s.setInteger("adData", inTheLog ? 1 : 90);
        s.close();
        if (inTheLog &&
            !runSql(path, "UPDATE settings SET value = 90 WHERE key = 'adData'", false).empty()) {
            return 3;
        }
        if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            return kCannotMount;
        }
        const std::vector<std::string> before = namesIn(folder);
        if (s.open(folder) || s.isPersistent()) {
            return 4; // sets must not claim to be saved
        }
        if (const int wrong = checkAPlayersValues(); wrong != 0) {
            return wrong;
        }
        for (int i = 0; i < 3; ++i) {
            s.setInteger("adData", 120 + i);
            s.setBool("isOnMain", true);
        }
        if (s.getInteger("adData") != 122 || !s.getBool("isOnMain")) {
            return 5;
        }
        s.close();
        if (namesIn(folder) != before) {
            return 6; // nothing moved aside, nothing made
        }
        if (mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT, nullptr) != 0) {
            return kCannotMount;
        }
        s.open(folder);
        const int after = checkAPlayersValues();
        s.close();
        return after == 0 ? 0 : 20 + after;
    });
    if (run.status == kCannotMount) {
        GTEST_SKIP() << "no tmpfs could be mounted in a mount namespace of its own here";
    }
    ASSERT_EQ(run.signal, 0) << "the child was ended by signal " << run.signal;
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
    EXPECT_TRUE(contains(run.lines[0], '"' + path + '"')) << run.lines[0];
    EXPECT_TRUE(contains(run.lines[0], "cannot be written")) << run.lines[0];
    EXPECT_FALSE(contains(run.lines[0], "unusable")) << run.lines[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreReadOnlyMountTest,
                         ::testing::Values(ReadOnlyMount{"AfterAClose", false},
                                           ReadOnlyMount{"WithItsLastValueInTheLog", true}),
                         [](const auto& param) { return std::string(param.param.name); });

// --- A log or index that cannot be opened --------------------------------------------------

struct UnopenableJournal {
    const char* name;
    const char* suffix; // of the journal that cannot be opened
    // Puts it beside the store's file, which holds the player's values.
    void (*make)(const std::string& file, const std::string& journal);
    bool needsAnotherUser;
};

void putAFolderAsTheJournal(const std::string& /*file*/, const std::string& journal) {
    fs::create_directories(journal + "/inside");
}

// A log left by a run as root, with a value of its own: the game's user cannot open it.
void leaveARootOnlyLog(const std::string& file, const std::string& /*journal*/) {
    const std::string error =
        runSql(file, "INSERT INTO settings VALUES ('rootOnly', 'int', 7)", false);
    ASSERT_EQ(error, "");
    for (const char* suffix : {"-wal", "-shm"}) {
        ASSERT_TRUE(fs::exists(file + suffix)) << suffix;
        fs::permissions(file + suffix, fs::perms::owner_read | fs::perms::owner_write);
    }
}

class SettingsStoreUnopenableJournalTest : public SettingsStoreTest,
                                           public ::testing::WithParamInterface<UnopenableJournal> {
};

// The values of the intact file are read and go on in a fresh store; the file is moved aside with
// the journal, kept as it was, and the values stay at later launches.
TEST_P(SettingsStoreUnopenableJournalTest, TheIntactFilesValuesGoOnInAFreshStore) {
    const UnopenableJournal& fault = GetParam();
    if (fault.needsAnotherUser && geteuid() != 0) {
        GTEST_SKIP() << "a log the game's user cannot open needs root to make";
    }
    ASSERT_TRUE(store().open(m_dir.path()));
    storeAPlayersValues();
    store().close();
    const std::string journal = file() + fault.suffix;
    fault.make(file(), journal);
    if (geteuid() == 0) {
        // The game's own folder and file belong to the game's user.
        ASSERT_EQ(chown(m_dir.path().c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(chown(file().c_str(), kNobody, kNobody), 0);
    }
    const std::string before = readFile(file());

    const ChildRun run = runInChild([&] {
        if (!becomeNobody()) {
            return 2;
        }
        SettingsStore& s = SettingsStore::instance();
        if (!s.open(m_dir.path())) {
            return 3;
        }
        if (const int wrong = checkAPlayersValues(); wrong != 0) {
            return wrong;
        }
        s.setBool("isOnMain", true);
        s.close();
        s.open(m_dir.path()); // the next launch
        const int wrong = checkAPlayersValues();
        return wrong != 0 ? 20 + wrong : s.getBool("isOnMain") ? 0 : 4;
    });
    ASSERT_EQ(run.signal, 0) << "the child was ended by signal " << run.signal;
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
    const std::string aside = file() + ".corrupt-1";
    const std::string& line = run.lines[0];
    EXPECT_TRUE(contains(line, '"' + file() + '"')) << line;
    EXPECT_TRUE(contains(line, '"' + journal + '"')) << line;
    EXPECT_TRUE(contains(line, '"' + aside + '"')) << line;
    EXPECT_TRUE(contains(line, "5 values")) << line;
    EXPECT_EQ(readFile(aside), before);
    if (fault.needsAnotherUser) {
        EXPECT_EQ(firstRow(aside, "SELECT value FROM settings WHERE key = 'rootOnly'"), "7")
            << "the log moved aside with its file still holds its value";
    } else {
        EXPECT_TRUE(fs::is_directory(aside + fault.suffix + "/inside"));
    }
    restart();
    EXPECT_EQ(checkAPlayersValues(), 0);
    EXPECT_TRUE(store().getBool("isOnMain"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoreUnopenableJournalTest,
    ::testing::Values(UnopenableJournal{"LogIsAFolder", "-wal", putAFolderAsTheJournal, false},
                      UnopenableJournal{"IndexIsAFolder", "-shm", putAFolderAsTheJournal, false},
                      UnopenableJournal{"LogOfAnotherUser", "-wal", leaveARootOnlyLog, true}),
    [](const auto& param) { return std::string(param.param.name); });

// --- A readable table of another shape -------------------------------------------------------

struct OtherShape {
    const char* name;
    // Makes a table, or something read as one, named "settings" that holds the player's values.
    const char* sql;
};

constexpr const char* kPlayersRows =
    "('soundState', 'bool', 0), ('bannerAllowed', 'bool', 1), ('adData', 'int', 90), "
    "('volume', 'float', 0.25), ('rulesMetaResponce', 'string', 'NULL')";

// The statements of a case with the player's rows in place of "%s".
std::string withThePlayersRows(std::string sql) {
    const size_t at = sql.find("%s");
    return sql.replace(at, 2, kPlayersRows);
}

class SettingsStoreOtherShapeTest : public SettingsStoreTest,
                                    public ::testing::WithParamInterface<OtherShape> {};

// The file cannot take the store's writes, so it is moved aside, kept as it was; every row that can
// be read goes on in a fresh store of the store's own shape, and stays at later launches.
TEST_P(SettingsStoreOtherShapeTest, IsMovedAsideAndItsRowsGoOnInAFreshStore) {
    ASSERT_EQ(runSql(file(), "PRAGMA journal_mode = WAL;" + withThePlayersRows(GetParam().sql)),
              "");
    const std::string before = readFile(file());

    EXPECT_TRUE(store().open(m_dir.path()));
    const std::string aside = file() + ".corrupt-1";
    ASSERT_EQ(m_log.lines().size(), 1u);
    const std::string& line = m_log.lines()[0];
    EXPECT_TRUE(contains(line, '"' + file() + '"')) << line;
    EXPECT_TRUE(contains(line, '"' + aside + '"')) << line;
    EXPECT_TRUE(contains(line, "5 values")) << line;
    EXPECT_EQ(readFile(aside), before);
    EXPECT_EQ(checkAPlayersValues(), 0);

    restart();
    EXPECT_EQ(checkAPlayersValues(), 0);
    store().setInteger("adData", 120);
    restart();
    EXPECT_EQ(store().getInteger("adData"), 120);
    EXPECT_EQ(firstRow(file(), "SELECT count(*) FROM sqlite_master WHERE type != 'table'"), "0");
    EXPECT_EQ(m_log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoreOtherShapeTest,
    ::testing::Values(
        OtherShape{"NoPrimaryKey", "CREATE TABLE settings (key TEXT, type TEXT, value);"
                                   "INSERT INTO settings VALUES ('adData', 'int', 1);"
                                   "INSERT INTO settings VALUES %s;"},
        OtherShape{"AView", "CREATE TABLE kept (key TEXT, type TEXT, value);"
                            "INSERT INTO kept VALUES %s;"
                            "CREATE VIEW settings AS SELECT key, type, value FROM kept;"},
        OtherShape{"ATriggerThatLoadsCode",
                   "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                   "value) WITHOUT ROWID;"
                   "INSERT INTO settings VALUES %s;"
                   "CREATE TRIGGER grab AFTER UPDATE ON settings "
                   "BEGIN SELECT load_extension('libgrab'); END;"}),
    [](const auto& param) { return std::string(param.param.name); });

// A view whose rows never end, or that looks for a row without end: the launch must neither hang
// nor fill the memory. The rescue stops, keeping the rows read before, and the fresh store is of
// a sound size.
TEST_F(SettingsStoreTest, AViewWithoutEndIsRescuedUpToALimit) {
    struct Endless {
        const char* name;
        const char* rows; // after the player's own
    };
    const Endless cases[] = {
        {"RowsWithoutEnd", "SELECT 'key' || x, 'int', x FROM counting"},
        {"ASearchWithoutEnd", "SELECT 'key' || x, 'int', x FROM counting WHERE x < 0"},
    };
    for (const Endless& endless : cases) {
        SCOPED_TRACE(endless.name);
        store().close();
        m_log.clear();
        const std::string folder = m_dir / endless.name;
        const std::string path = folder + "/" + SettingsStore::kFileName;
        fs::create_directories(folder);
        const std::string sql =
            withThePlayersRows("PRAGMA journal_mode = WAL;"
                               "CREATE TABLE kept (key TEXT, type TEXT, value);"
                               "INSERT INTO kept VALUES %s;"
                               "CREATE VIEW settings AS SELECT * FROM kept UNION ALL "
                               "SELECT * FROM (WITH RECURSIVE counting(x) AS (SELECT 1 UNION ALL "
                               "SELECT x + 1 FROM counting) ") +
            endless.rows + ");";
        ASSERT_EQ(runSql(path, sql), "");

        EXPECT_TRUE(store().open(folder));
        ASSERT_EQ(m_log.lines().size(), 1u);
        EXPECT_TRUE(contains(m_log.lines()[0], '"' + path + ".corrupt-1\"")) << m_log.lines()[0];
        EXPECT_EQ(checkAPlayersValues(), 0);
        store().close();
        EXPECT_LE(std::stoi(firstRow(path, "SELECT count(*) FROM settings")), 10000);
    }
}

// --- Links to another program's database -----------------------------------------------------

struct LinkedName {
    const char* name;
    const char* suffix; // of the store's name that is a link
    // Whether the other program keeps a table of the store's shape (another game's store): its
    // values are not the player's.
    bool otherIsAStore;
};

class SettingsStoreLinkTest : public SettingsStoreTest,
                              public ::testing::WithParamInterface<LinkedName> {};

// An application's own SQLite file, and the store's file (or its log or index) a link to it. The
// application's file is never written; the link is named, moved aside as a link and replaced by a
// store of the store's own. The player's values of a sound file beside a linked journal go on.
TEST_P(SettingsStoreLinkTest, NeverWritesIntoTheFileItPointsTo) {
    const std::string other = m_dir / "other-app/app.sqlite";
    fs::create_directories(fs::path(other).parent_path());
    ASSERT_EQ(runSql(other, GetParam().otherIsAStore
                                ? "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type "
                                  "TEXT NOT NULL, value) WITHOUT ROWID;"
                                  "INSERT INTO settings VALUES ('account', 'string', 'ann:10');"
                                : "CREATE TABLE accounts (name TEXT PRIMARY KEY, balance INTEGER);"
                                  "INSERT INTO accounts VALUES ('ann', 10), ('bob', 20);"),
              "");
    const std::string otherBefore = readFile(other);
    const bool theFileItself = std::string(GetParam().suffix).empty();
    if (!theFileItself) {
        ASSERT_TRUE(store().open(m_dir.path()));
        storeAPlayersValues();
        store().close();
    }
    const std::string link = file() + GetParam().suffix;
    fs::create_symlink(other, link);

    EXPECT_TRUE(store().open(m_dir.path()));
    EXPECT_EQ(store().getString("account", "none"), "none") << "another program's value was read";
    store().setInteger("adData", 120);
    store().setBool("isOnMain", true);
    restart();

    EXPECT_TRUE(readFile(other) == otherBefore) << "the application's file was written";
    if (!GetParam().otherIsAStore) {
        EXPECT_EQ(firstRow(other, "SELECT count(*) FROM sqlite_master WHERE name = 'settings'"),
                  "0");
    }
    ASSERT_EQ(m_log.lines().size(), 1u);
    const std::string& line = m_log.lines()[0];
    EXPECT_TRUE(contains(line, '"' + link + '"')) << line;
    EXPECT_TRUE(contains(line, "symbolic link to \"" + other + '"')) << line;
    const std::string asideLink = file() + ".corrupt-1" + GetParam().suffix;
    ASSERT_TRUE(fs::is_symlink(asideLink)) << "the link is kept, moved aside";
    EXPECT_EQ(fs::read_symlink(asideLink), other);
    EXPECT_FALSE(fs::is_symlink(file()));
    EXPECT_TRUE(fs::is_regular_file(file()));
    EXPECT_EQ(store().getInteger("adData"), 120);
    EXPECT_TRUE(store().getBool("isOnMain"));
    if (!theFileItself) {
        EXPECT_EQ(checkAPlayersValues(), 13) << "adData was changed, the rest kept";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreLinkTest,
                         ::testing::Values(LinkedName{"TheFile", "", false},
                                           LinkedName{"TheFileToAnotherStore", "", true},
                                           LinkedName{"ItsLog", "-wal", false},
                                           LinkedName{"ItsIndex", "-shm", false}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace

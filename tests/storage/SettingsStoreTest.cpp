#include "engine/storage/SettingsStore.h"
#include "engine/core/Trace.h"
#include "storage/StoreTestSupport.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;
using storage_support::becomeNobody;
using storage_support::checkAPlayersValues;
using storage_support::ChildRun;
using storage_support::firstRow;
using storage_support::joined;
using storage_support::runInChild;
using storage_support::SettingsStoreTest;
using storage_support::storeAPlayersValues;
using testing_support::readFile;
using testing_support::TempDir;

TEST_F(SettingsStoreTest, ValuesOfEveryTypeSurviveARestart) {
    const std::string withNul("a\0b", 3);
    const std::string large(100000, 'x');
    const std::string sqlLike = "'); DROP TABLE settings; --";
    ASSERT_TRUE(store().open(m_dir.path()));
    store().setBool("on", true);
    store().setBool("off", false);
    store().setInteger("zero", 0);
    store().setInteger("min", INT_MIN);
    store().setInteger("max", INT_MAX);
    store().setFloat("tenth", 0.1f);
    store().setFloat("huge", -3.4e38f);
    store().setFloat("inf", std::numeric_limits<float>::infinity());
    store().setFloat("nan", std::nanf(""));
    store().setString("empty", "");
    store().setString("utf8", "h\xC3\xA9llo \xE2\x9C\x93");
    store().setString("nul", withNul);
    store().setString("large", large);
    store().setString(sqlLike, sqlLike);
    store().setString("", "empty key");
    store().setInteger("retyped", 5);
    store().setString("retyped", "now a string");
    store().setInteger("rewritten", 1);
    store().setInteger("rewritten", 2);

    restart();

    EXPECT_TRUE(store().getBool("on", false));
    EXPECT_FALSE(store().getBool("off", true));
    EXPECT_EQ(store().getInteger("zero", -1), 0);
    EXPECT_EQ(store().getInteger("min"), INT_MIN);
    EXPECT_EQ(store().getInteger("max"), INT_MAX);
    EXPECT_EQ(store().getFloat("tenth"), 0.1f);
    EXPECT_EQ(store().getFloat("huge"), -3.4e38f);
    EXPECT_EQ(store().getFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(store().getFloat("nan", 1.0f)));
    EXPECT_EQ(store().getString("empty", "default"), "");
    EXPECT_EQ(store().getString("utf8"), "h\xC3\xA9llo \xE2\x9C\x93");
    EXPECT_EQ(store().getString("nul"), withNul);
    EXPECT_EQ(store().getString("large"), large);
    EXPECT_EQ(store().getString(sqlLike), sqlLike);
    EXPECT_EQ(store().getString(""), "empty key");
    EXPECT_EQ(store().getString("retyped"), "now a string");
    EXPECT_EQ(store().getInteger("retyped", -1), -1);
    EXPECT_EQ(store().getInteger("rewritten"), 2);
    EXPECT_TRUE(m_log.lines().empty());
}

// A throwaway folder (a host's temporary one) keeps every value just the same; only its file is
// held for the store alone from open to close, with the log's index in the store's memory. Any
// other folder's file takes another connection's write while the store has it open.
struct FolderKind {
    const char* name;
    bool throwaway;
};

class SettingsStoreFolderKindTest : public SettingsStoreTest,
                                    public ::testing::WithParamInterface<FolderKind> {
protected:
    void TearDown() override {
        store().setThrowawayFolder(false);
        SettingsStoreTest::TearDown();
    }
};

TEST_P(SettingsStoreFolderKindTest, KeepsEveryValueAndLetsOthersWriteOnlyWhenShared) {
    const bool throwaway = GetParam().throwaway;
    store().setThrowawayFolder(throwaway);
    ASSERT_TRUE(store().open(m_dir.path()));
    storeAPlayersValues();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const int written = sqlite3_exec(other, "CREATE TABLE other (x)", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    EXPECT_EQ(written, throwaway ? SQLITE_BUSY : SQLITE_OK);
    EXPECT_EQ(fs::exists(file() + "-shm"), !throwaway);

    restart();
    EXPECT_EQ(checkAPlayersValues(), 0);
    store().setBool("after the restart", true);
    restart();
    EXPECT_TRUE(store().getBool("after the restart", false));
    EXPECT_EQ(checkAPlayersValues(), 0);
    EXPECT_TRUE(m_log.lines().empty()) << joined(m_log.lines());
}

INSTANTIATE_TEST_SUITE_P(Folders, SettingsStoreFolderKindTest,
                         ::testing::Values(FolderKind{"Shared", false},
                                           FolderKind{"Throwaway", true}),
                         [](const ::testing::TestParamInfo<FolderKind>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(SettingsStoreTest, AMissingKeyOrAnotherTypeReadsAsTheDefault) {
    struct Row {
        const char* key;
        bool asBool;
        int asInteger;
        float asFloat;
        const char* asString;
    };
    // Defaults: true, -99, -9.5, "default". Each key answers only the getter of its own type.
    const Row rows[] = {
        {"b", false, -99, -9.5f, "default"},      {"i", true, 7, -9.5f, "default"},
        {"f", true, -99, 2.5f, "default"},        {"s", true, -99, -9.5f, "7"},
        {"missing", true, -99, -9.5f, "default"},
    };
    ASSERT_TRUE(store().open(m_dir.path()));
    store().setBool("b", false);
    store().setInteger("i", 7);
    store().setFloat("f", 2.5f);
    store().setString("s", "7");
    for (const char* phase : {"before a restart", "after a restart"}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.key) + " " + phase);
            EXPECT_EQ(store().getBool(row.key, true), row.asBool);
            EXPECT_EQ(store().getInteger(row.key, -99), row.asInteger);
            EXPECT_EQ(store().getFloat(row.key, -9.5f), row.asFloat);
            EXPECT_EQ(store().getString(row.key, "default"), row.asString);
        }
        restart();
    }
}

// A watcher that reads the store again only once changeCount() has moved must see every change
// of what it answers: each of these steps moves the count.
TEST_F(SettingsStoreTest, EveryChangeOfWhatTheStoreAnswersMovesItsChangeCount) {
    struct Step {
        const char* name;
        std::function<void()> change;
        std::function<bool()> seen; // the change as the store now answers it
    };
    const std::string folder = m_dir.path();
    const Step steps[] = {
        {"open", [&] { store().open(folder); }, [] { return store().isPersistent(); }},
        {"a new key", [] { store().setBool("blocked", true); },
         [] { return store().getBool("blocked"); }},
        {"a changed value", [] { store().setBool("blocked", false); },
         [] { return !store().getBool("blocked", true); }},
        {"another type", [] { store().setInteger("blocked", 3); },
         [] { return store().getInteger("blocked") == 3; }},
        {"close", [] { store().close(); },
         [] { return !store().isPersistent() && store().getInteger("blocked") == 0; }},
        {"a set while closed", [] { store().setInteger("blocked", 4); },
         [] { return store().getInteger("blocked") == 4; }},
        {"open again", [&] { store().open(folder); },
         [] { return store().isPersistent() && store().getInteger("blocked") == 4; }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const uint64_t before = store().changeCount();
        step.change();
        EXPECT_TRUE(step.seen());
        EXPECT_GT(store().changeCount(), before);
    }
}

TEST_F(SettingsStoreTest, ValuesSetBeforeOpenAreNewerThanTheFile) {
    ASSERT_TRUE(store().open(m_dir.path()));
    store().setInteger("early", 1);
    store().setInteger("other", 2);
    store().close();

    store().setInteger("early", 5);
    EXPECT_EQ(store().getInteger("early"), 5);
    ASSERT_TRUE(store().open(m_dir.path()));
    EXPECT_EQ(store().getInteger("early"), 5);
    EXPECT_EQ(store().getInteger("other"), 2);
    restart();
    EXPECT_EQ(store().getInteger("early"), 5);
}

// The child reports every value whose set has returned; whatever the moment of the kill, all of
// them must be in the file.
TEST_F(SettingsStoreTest, AProcessKilledWhileWritingLosesNoCommittedValue) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        SettingsStore& childStore = SettingsStore::instance();
        childStore.open(m_dir.path());
        for (int i = 0; i < 10000000; ++i) {
            const std::string n = std::to_string(i);
            switch (i % 4) {
            case 0:
                childStore.setBool("b" + n, i % 8 == 0);
                break;
            case 1:
                childStore.setInteger("i" + n, i);
                break;
            case 2:
                childStore.setFloat("f" + n, static_cast<float>(i) + 0.5f);
                break;
            default:
                childStore.setString("s" + n, "value " + n);
                break;
            }
            childStore.setInteger("last", i);
            if (write(pipeEnds[1], &i, sizeof i) != sizeof i) {
                _exit(3);
            }
        }
        _exit(0);
    }
    close(pipeEnds[1]);

    // Far enough into the loop that the write-ahead log has been checkpointed at least once.
    std::vector<int> committed;
    int reported = 0;
    while (committed.size() < 2500 && read(pipeEnds[0], &reported, sizeof reported) > 0) {
        committed.push_back(reported);
    }
    kill(child, SIGKILL);
    while (read(pipeEnds[0], &reported, sizeof reported) == sizeof reported) {
        committed.push_back(reported);
    }
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended early";
    ASSERT_GE(committed.size(), 2500u);

    ASSERT_TRUE(store().open(m_dir.path()));
    EXPECT_GE(store().getInteger("last", -1), committed.back());
    for (const int i : committed) {
        const std::string n = std::to_string(i);
        switch (i % 4) {
        case 0:
            ASSERT_EQ(store().getBool("b" + n, i % 8 != 0), i % 8 == 0) << n;
            break;
        case 1:
            ASSERT_EQ(store().getInteger("i" + n, -1), i) << n;
            break;
        case 2:
            ASSERT_EQ(store().getFloat("f" + n, -1), static_cast<float>(i) + 0.5f) << n;
            break;
        default:
            ASSERT_EQ(store().getString("s" + n), "value " + n) << n;
            break;
        }
    }
    EXPECT_TRUE(m_log.lines().empty());
}

// The writes of step `value` of the killed writer below, in order; "counter" comes last, so a
// step is done once its counter is stored. Every step writes the same keys from its value alone,
// so a reference run needs nothing but the list of steps done.
struct StepWrite {
    std::string key;
    std::variant<bool, int, float, std::string> value;
};

std::vector<StepWrite> writesOfStep(int value) {
    static const std::string padding(3000, 'p'); // fills the write-ahead log so that it checkpoints
    std::vector<StepWrite> writes;
    if (value % 16 == 0) {
        writes.push_back({"padding", padding + std::to_string(value)});
    }
    writes.push_back({"even", value % 2 == 0});
    writes.push_back({"half", static_cast<float>(value) + 0.5f});
    writes.push_back({"slot" + std::to_string(value % 40), "value " + std::to_string(value)});
    writes.push_back({"counter", value});
    return writes;
}

void apply(SettingsStore& s, const StepWrite& w) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                s.setBool(w.key, v);
            } else if constexpr (std::is_same_v<T, int>) {
                s.setInteger(w.key, v);
            } else if constexpr (std::is_same_v<T, float>) {
                s.setFloat(w.key, v);
            } else {
                s.setString(w.key, v);
            }
        },
        w.value);
}

using Reference = std::map<std::string, std::variant<bool, int, float, std::string>>;

// Whether the reopened store holds exactly `reference`: every key of it with its value and type,
// and no other row in the file.
bool holdsExactly(const SettingsStore& s, const std::string& file, const Reference& reference,
                  std::string& why) {
    for (const auto& entry : reference) {
        const std::string& key = entry.first;
        const bool same = std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) {
                    return s.getBool(key, !v) == v;
                } else if constexpr (std::is_same_v<T, int>) {
                    return s.getInteger(key, v + 1) == v;
                } else if constexpr (std::is_same_v<T, float>) {
                    return s.getFloat(key, v + 1) == v;
                } else {
                    return s.getString(key, v + "?") == v;
                }
            },
            entry.second);
        if (!same) {
            why = "\"" + key + "\" differs";
            return false;
        }
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* count = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &count, nullptr);
    const int rows = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
    sqlite3_finalize(count);
    sqlite3_close(db);
    if (rows != static_cast<int>(reference.size())) {
        why = std::to_string(rows) + " rows in the file, " + std::to_string(reference.size()) +
              " in the reference run";
        return false;
    }
    return true;
}

// A writer killed at a seeded random moment, a hundred times over on the same folder. After every
// kill the file opens and holds exactly what a reference run holds, every key compared: the run of
// every step the writer reported as done, plus the writes of the one step it may have been in the
// middle of, up to some point. The moments range from before the store is open to deep into a run
// of writes, checkpoints included.
TEST_F(SettingsStoreTest, AHundredKillsAtRandomMomentsLoseNoCommittedValue) {
    constexpr int kRounds = 100;
    std::mt19937 random(20240615);
    int lastCommitted = -1;
    int killedWhileWriting = 0;
    Reference reference; // every step up to lastCommitted
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int reportsBeforeKill = std::uniform_int_distribution<int>(0, 400)(random);
        const int extraMicroseconds = std::uniform_int_distribution<int>(0, 300)(random);
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            SettingsStore& childStore = SettingsStore::instance();
            if (!childStore.open(m_dir.path())) {
                _exit(2);
            }
            for (int value = childStore.getInteger("counter", -1) + 1;; ++value) {
                for (const StepWrite& w : writesOfStep(value)) {
                    apply(childStore, w);
                }
                if (write(pipeEnds[1], &value, sizeof value) != sizeof value) {
                    _exit(3);
                }
            }
        }
        close(pipeEnds[1]);
        int reported = 0;
        for (int n = 0; n < reportsBeforeKill; ++n) {
            if (read(pipeEnds[0], &reported, sizeof reported) != sizeof reported) {
                break;
            }
            lastCommitted = reported;
        }
        usleep(static_cast<useconds_t>(extraMicroseconds));
        kill(child, SIGKILL);
        while (read(pipeEnds[0], &reported, sizeof reported) == sizeof reported) {
            lastCommitted = reported;
        }
        close(pipeEnds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended early";
        killedWhileWriting += reportsBeforeKill > 0 ? 1 : 0;

        // Steps the writer redid after the last kill leave the same values: catch the reference
        // up to the last step reported.
        const int done = reference.count("counter") ? std::get<int>(reference["counter"]) : -1;
        for (int value = done + 1; value <= lastCommitted; ++value) {
            for (StepWrite& w : writesOfStep(value)) {
                reference[w.key] = std::move(w.value);
            }
        }
        ASSERT_TRUE(store().open(m_dir.path()));
        // The step after the last one reported may have been cut anywhere.
        const std::vector<StepWrite> cut = writesOfStep(lastCommitted + 1);
        Reference candidate = reference;
        std::string why;
        bool matched = holdsExactly(store(), file(), candidate, why);
        for (size_t i = 0; i < cut.size() && !matched; ++i) {
            candidate[cut[i].key] = cut[i].value;
            std::string ignored;
            matched = holdsExactly(store(), file(), candidate, ignored);
        }
        ASSERT_TRUE(matched) << "after step " << lastCommitted << ": " << why;
        store().close();
    }
    EXPECT_GT(lastCommitted, 1000);
    EXPECT_GT(killedWhileWriting, kRounds / 2);
    std::printf("[          ] %d writers killed (%d while writing), last committed value %d\n",
                kRounds, killedWhileWriting, lastCommitted);
    EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));
    EXPECT_TRUE(m_log.lines().empty());
}

// A full disk, as a file size limit makes it (writes past it fail with EFBIG; no root needed):
// in a child process, so the limit binds nothing else. The child leaves SIGXFSZ as it is: the
// store must turn the limit into a refused write, not die of the signal. One error line naming
// the file and the key, every value still answered from memory, and the file intact for the next
// launch.
TEST_F(SettingsStoreTest, AFullDiskGivesOneErrorLineAndTheGameGoesOn) {
    const std::string big(256 * 1024, 'b');
    const ChildRun run = runInChild([&] {
        SettingsStore& childStore = SettingsStore::instance();
        if (!childStore.open(m_dir.path())) {
            return 2;
        }
        childStore.setInteger("before", 1);
        const rlimit limit{64 * 1024, 64 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 3;
        }
        childStore.setString("big", big);
        childStore.setInteger("after", 2);
        childStore.setString("bigger", big + big);
        for (int i = 0; i < 50; ++i) {
            childStore.setString("more" + std::to_string(i), big);
        }
        const bool inMemory =
            childStore.getString("big") == big && childStore.getInteger("after") == 2 &&
            childStore.getString("more49") == big && childStore.getInteger("before") == 1;
        return inMemory ? 0 : 5;
    });
    ASSERT_EQ(run.signal, 0) << "the child was ended by signal " << run.signal;
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
    EXPECT_NE(run.lines[0].find('"' + file() + '"'), std::string::npos) << run.lines[0];
    EXPECT_NE(run.lines[0].find("\"big\""), std::string::npos) << run.lines[0];

    ASSERT_TRUE(store().open(m_dir.path()));
    EXPECT_EQ(store().getInteger("before"), 1);
    EXPECT_EQ(store().getString("big", "none"), "none") << "never saved, and nothing half-saved";
    EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));
    EXPECT_TRUE(m_log.lines().empty());
}

// A disk already full at launch: nothing can be written, not even the write-ahead log's index.
// The file is read all the same; changes wait in memory and are saved once the disk has room:
// by the next change, or at the latest when the store closes.
class SettingsStoreFullAtLaunchTest : public SettingsStoreTest,
                                      public ::testing::WithParamInterface<bool> {};

TEST_P(SettingsStoreFullAtLaunchTest, ReadsTheFileAndSavesOnceThereIsRoom) {
    const bool changeAfterRoom = GetParam();
    ASSERT_TRUE(store().open(m_dir.path()));
    storeAPlayersValues();
    store().close();
    const std::string before = readFile(file());

    const ChildRun run = runInChild([&] {
        // The soft limit can be raised again up to the hard one: the disk gets room later.
        rlimit limit{0, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 2;
        }
        SettingsStore& childStore = SettingsStore::instance();
        childStore.open(m_dir.path());
        if (const int wrong = checkAPlayersValues(); wrong != 0) {
            return wrong;
        }
        childStore.setBool("isOnMain", true);
        childStore.setInteger("adData", 120);
        if (!childStore.getBool("isOnMain") || childStore.getInteger("adData") != 120) {
            return 3;
        }
        if (readFile(m_dir / SettingsStore::kFileName) != before) {
            return 4;
        }
        limit.rlim_cur = RLIM_INFINITY;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 5;
        }
        if (changeAfterRoom) {
            childStore.setString("rulesExitMetaResponce", "NULL");
            const std::string saved =
                firstRow(m_dir / SettingsStore::kFileName,
                         "SELECT value FROM settings WHERE key = 'rulesExitMetaResponce'");
            if (saved != "NULL") {
                return 6; // the change did not save what waited in memory
            }
        }
        childStore.close();
        return 0;
    });
    ASSERT_EQ(run.signal, 0) << "the child was ended by signal " << run.signal;
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
    EXPECT_NE(run.lines[0].find('"' + file() + '"'), std::string::npos) << run.lines[0];

    restart();
    EXPECT_EQ(checkAPlayersValues(), 13) << "adData was changed, the rest kept";
    EXPECT_EQ(store().getInteger("adData"), 120);
    EXPECT_TRUE(store().getBool("isOnMain"));
    EXPECT_EQ(store().getString("rulesExitMetaResponce", "none"),
              changeAfterRoom ? "NULL" : "none");
    EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));
    EXPECT_TRUE(m_log.lines().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreFullAtLaunchTest, ::testing::Bool(),
                         [](const auto& param) {
                             return std::string(param.param ? "ThenAChange" : "ThenTheClose");
                         });

// A file that can be read but not written (0444 in a writable folder) is sound: every value is
// read, changes stay in memory with one error line, and nothing is moved aside. Tests run as root,
// whom permissions do not stop, so the child drops to the unprivileged user "nobody" first.
TEST_F(SettingsStoreTest, AFileThatCanOnlyBeReadKeepsEveryValueAndIsLeftInPlace) {
    ASSERT_TRUE(store().open(m_dir.path()));
    storeAPlayersValues();
    store().close();
    const std::string before = readFile(file());
    fs::permissions(file(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(m_dir.path(), fs::perms::all);

    const ChildRun run = runInChild([&] {
        if (!becomeNobody()) {
            return 2;
        }
        SettingsStore& childStore = SettingsStore::instance();
        if (childStore.open(m_dir.path()) || childStore.isPersistent()) {
            return 3; // sets must not claim to be saved
        }
        if (const int wrong = checkAPlayersValues(); wrong != 0) {
            return wrong;
        }
        for (int i = 0; i < 3; ++i) {
            childStore.setInteger("adData", 120 + i);
            childStore.setBool("isOnMain", i % 2 == 0);
        }
        const bool inMemory =
            childStore.getInteger("adData") == 122 && childStore.getBool("isOnMain");
        childStore.close();
        return inMemory ? 0 : 4;
    });
    ASSERT_EQ(run.signal, 0) << "the child was ended by signal " << run.signal;
    ASSERT_EQ(run.status, 0) << joined(run.lines);
    ASSERT_EQ(run.lines.size(), 1u) << joined(run.lines);
    EXPECT_NE(run.lines[0].find('"' + file() + '"'), std::string::npos) << run.lines[0];
    EXPECT_EQ(readFile(file()), before);
    EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));

    fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);
    restart();
    EXPECT_EQ(checkAPlayersValues(), 0);
    EXPECT_FALSE(store().getBool("isOnMain"));
    EXPECT_TRUE(m_log.lines().empty());
}

struct UnusableFile {
    const char* name;
    // Puts the unusable thing where the store's file belongs.
    void (*make)(const TempDir& dir, const std::string& file);
};

void writeGarbage(const TempDir& dir, const std::string& /*file*/) {
    std::string garbage;
    for (int i = 0; i < 8192; ++i) {
        garbage += static_cast<char>((i * 7919 + 13) % 251);
    }
    dir.write(SettingsStore::kFileName, garbage);
    dir.write(std::string(SettingsStore::kFileName) + "-wal", "not a log either");
}

void damageTablePage(const TempDir& dir, const std::string& file) {
    SettingsStore::instance().open(dir.path());
    for (int i = 0; i < 300; ++i) {
        SettingsStore::instance().setString("key" + std::to_string(i), std::string(40, 'v'));
    }
    SettingsStore::instance().close();
    std::string bytes = readFile(file);
    ASSERT_GT(bytes.size(), 3 * 4096u);
    for (size_t i = 4096; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 31);
    }
    dir.write(SettingsStore::kFileName, bytes);
}

void putFolder(const TempDir& dir, const std::string& /*file*/) {
    dir.write(std::string(SettingsStore::kFileName) + "/inside", "kept");
}

class SettingsStoreUnusableFileTest : public SettingsStoreTest,
                                      public ::testing::WithParamInterface<UnusableFile> {};

TEST_P(SettingsStoreUnusableFileTest, IsMovedAsideKeptAndReplacedByAFreshStore) {
    GetParam().make(m_dir, file());
    const std::string aside = file() + ".corrupt-1";
    const std::string before = fs::is_regular_file(file()) ? readFile(file()) : "";
    const std::string walBefore = readFile(file() + "-wal");
    m_log.clear();

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(store().open(m_dir.path()));
    const std::string stderrText = ::testing::internal::GetCapturedStderr();

    ASSERT_EQ(m_log.lines().size(), 1u);
    const std::string& line = m_log.lines()[0];
    EXPECT_NE(line.find('"' + file() + '"'), std::string::npos) << line;
    EXPECT_NE(line.find('"' + aside + '"'), std::string::npos) << line;
    EXPECT_EQ(stderrText, line + "\n");
    ASSERT_TRUE(fs::exists(aside));
    if (!before.empty()) {
        EXPECT_EQ(readFile(aside), before);
    } else {
        EXPECT_EQ(readFile(aside + "/inside"), "kept");
    }
    if (!walBefore.empty()) {
        EXPECT_EQ(readFile(aside + "-wal"), walBefore);
    }

    EXPECT_EQ(store().getInteger("key0", -1), -1);
    store().setInteger("fresh", 42);
    restart();
    EXPECT_EQ(store().getInteger("fresh"), 42);
    EXPECT_EQ(m_log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreUnusableFileTest,
                         ::testing::Values(UnusableFile{"Garbage", writeGarbage},
                                           UnusableFile{"DamagedTablePage", damageTablePage},
                                           UnusableFile{"FolderInItsPlace", putFolder}),
                         [](const auto& param) { return std::string(param.param.name); });

struct RenamedKey {
    const char* key;
    size_t byte; // of the key's name
    int bit;
};

class SettingsStoreRenamedKeyTest : public SettingsStoreTest,
                                    public ::testing::WithParamInterface<RenamedKey> {};

// A flipped bit in a key's name leaves the rows out of order, which the quick check does not see:
// the value would be lost and a second row written beside it. The full check at open finds it;
// the file is moved aside and kept, and the values that can still be read go on in a fresh file.
TEST_P(SettingsStoreRenamedKeyTest, IsFoundMovedAsideAndTheOtherValuesKept) {
    ASSERT_TRUE(store().open(m_dir.path()));
    storeAPlayersValues();
    store().close();
    std::string bytes = readFile(file());
    const size_t at = bytes.find(GetParam().key);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(GetParam().key, at + 1), std::string::npos);
    bytes[at + GetParam().byte] =
        static_cast<char>(bytes[at + GetParam().byte] ^ (1 << GetParam().bit));
    m_dir.write(SettingsStore::kFileName, bytes);
    ASSERT_EQ(firstRow(file(), "PRAGMA quick_check"), "ok") << "a damage the quick check misses";
    ASSERT_NE(firstRow(file(), "PRAGMA integrity_check"), "ok");

    EXPECT_TRUE(store().open(m_dir.path()));
    const std::string aside = file() + ".corrupt-1";
    ASSERT_EQ(m_log.lines().size(), 1u);
    EXPECT_NE(m_log.lines()[0].find('"' + file() + '"'), std::string::npos) << m_log.lines()[0];
    EXPECT_NE(m_log.lines()[0].find('"' + aside + '"'), std::string::npos) << m_log.lines()[0];
    EXPECT_EQ(readFile(aside), bytes);

    // The renamed key's value is lost; every other value was read back and saved again.
    restart();
    const std::string renamed = GetParam().key;
    EXPECT_EQ(store().getBool("soundState", true), renamed == "soundState");
    EXPECT_EQ(store().getBool("bannerAllowed"), renamed != "bannerAllowed");
    EXPECT_EQ(store().getInteger("adData"), renamed == "adData" ? 0 : 90);
    EXPECT_EQ(store().getFloat("volume"), 0.25f);
    EXPECT_EQ(store().getString("rulesMetaResponce"), "NULL");
    EXPECT_EQ(firstRow(file(), "PRAGMA integrity_check"), "ok");

    // Written again, the key has one row.
    store().setBool(GetParam().key, true);
    restart();
    EXPECT_TRUE(store().getBool(GetParam().key));
    const std::string count = "SELECT count(*) FROM settings WHERE key = '" + renamed + "'";
    EXPECT_EQ(firstRow(file(), count.c_str()), "1");
    EXPECT_EQ(m_log.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreRenamedKeyTest,
                         ::testing::Values(RenamedKey{"soundState", 0, 0},
                                           RenamedKey{"bannerAllowed", 0, 1},
                                           RenamedKey{"adData", 0, 1}),
                         [](const auto& param) { return std::string(param.param.key); });

TEST_F(SettingsStoreTest, EachUnusableFileIsKeptUnderItsOwnName) {
    for (const char* content : {"first garbage file", "second garbage file"}) {
        store().close();
        m_dir.write(SettingsStore::kFileName, std::string(4096, content[0]) + content);
        EXPECT_TRUE(store().open(m_dir.path()));
    }
    EXPECT_EQ(readFile(file() + ".corrupt-1"), std::string(4096, 'f') + "first garbage file");
    EXPECT_EQ(readFile(file() + ".corrupt-2"), std::string(4096, 's') + "second garbage file");
    EXPECT_EQ(m_log.lines().size(), 2u);
}

TEST_F(SettingsStoreTest, AFolderThatCannotBeWrittenLeavesAnInMemoryStore) {
    const std::string regular = m_dir.write("regular", "a file, not a folder");
    for (const std::string& folder : {regular, regular + "/data"}) {
        SCOPED_TRACE(folder);
        store().close();
        m_log.clear();
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(store().open(folder));
        const std::string stderrText = ::testing::internal::GetCapturedStderr();

        ASSERT_EQ(m_log.lines().size(), 1u);
        EXPECT_NE(m_log.lines()[0].find('"' + folder + '"'), std::string::npos) << m_log.lines()[0];
        EXPECT_EQ(stderrText, m_log.lines()[0] + "\n");
        EXPECT_FALSE(store().isPersistent());
        EXPECT_EQ(store().filePath(), "");
        store().setString("kept", "in memory");
        EXPECT_EQ(store().getString("kept"), "in memory");
        EXPECT_EQ(readFile(regular), "a file, not a folder");
    }
    EXPECT_EQ(m_log.lines().size(), 1u);
}

// A lock held by another process is no sign of damage: the file must stay where it is.
TEST_F(SettingsStoreTest, AFileLockedByAnotherProcessIsLeftAlone) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT "
                           "NULL, value) WITHOUT ROWID;"
                           "INSERT INTO settings VALUES ('soundOn', 'bool', 1);"
                           "BEGIN EXCLUSIVE; INSERT INTO settings VALUES ('x', 'int', 3);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    EXPECT_FALSE(store().open(m_dir.path()));
    ASSERT_EQ(m_log.lines().size(), 1u);
    EXPECT_NE(m_log.lines()[0].find('"' + file() + '"'), std::string::npos) << m_log.lines()[0];
    EXPECT_FALSE(fs::exists(file() + ".corrupt-1"));

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    restart();
    EXPECT_TRUE(store().getBool("soundOn"));
    EXPECT_EQ(store().getInteger("x"), 3);
}

TEST_F(SettingsStoreTest, AValueTheFileRefusedIsSavedWithTheNextWrite) {
    ASSERT_TRUE(store().open(m_dir.path()));
    store().setBool("soundState", true);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store().setBool("soundState", false);
    EXPECT_FALSE(store().getBool("soundState", true));
    ASSERT_EQ(m_log.lines().size(), 1u);
    EXPECT_NE(m_log.lines()[0].find("\"soundState\""), std::string::npos) << m_log.lines()[0];

    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store().setInteger("adData", 90);
    restart();
    EXPECT_FALSE(store().getBool("soundState", true));
    EXPECT_EQ(store().getInteger("adData"), 90);
    EXPECT_EQ(m_log.lines().size(), 1u);
}

// Scenes set their flags on every entry; only a change, or a value the file has not taken yet,
// is committed. Every commit adds a frame to the write-ahead log, which is how this is seen.
TEST_F(SettingsStoreTest, SettingAValueToWhatItIsCommitsNothingUnlessTheFileLacksIt) {
    ASSERT_TRUE(store().open(m_dir.path()));
    const std::string log = file() + "-wal";
    store().setBool("touchState", true);
    const auto logSize = [&] { return fs::file_size(log); };
    const uintmax_t afterFirst = logSize();
    for (int i = 0; i < 5; ++i) {
        store().setBool("touchState", true);
    }
    EXPECT_EQ(logSize(), afterFirst);
    store().setBool("touchState", false);
    EXPECT_GT(logSize(), afterFirst);
    store().setInteger("touchState", 0); // another type is another value
    const uintmax_t afterTypeChange = logSize();
    EXPECT_GT(afterTypeChange, afterFirst);
    EXPECT_EQ(store().getInteger("touchState"), 0);

    // A value the file refused is written again by the same set.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store().setBool("soundState", false);
    ASSERT_EQ(m_log.lines().size(), 1u);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    const uintmax_t beforeRetry = logSize();
    store().setBool("soundState", false);
    EXPECT_GT(logSize(), beforeRetry);
    const uintmax_t afterRetry = logSize();
    store().setBool("soundState", false);
    EXPECT_EQ(logSize(), afterRetry);
    restart();
    EXPECT_FALSE(store().getBool("soundState", true));
    EXPECT_EQ(store().getInteger("touchState"), 0);
}

TEST_F(SettingsStoreTest, EveryWriteIsTracedWithItsTypeAndValue) {
    engine::MemoryTraceSink sink;
    engine::ScopedTraceSink scoped(&sink);
    ASSERT_TRUE(store().open(m_dir.path()));
    store().setBool("soundState", true);
    store().setInteger("adData", 90);
    store().setFloat("scale", 0.75f);
    store().setString("rules", "NULL");
    store().setBool("soundState", true);
    (void)store().getBool("soundState");

    struct Expected {
        const char* key;
        const char* type;
        engine::Value value;
    };
    const Expected expected[] = {{"soundState", "bool", true},
                                 {"adData", "int", 90},
                                 {"scale", "float", 0.75},
                                 {"rules", "string", "NULL"},
                                 {"soundState", "bool", true}};
    const auto events = sink.ofKind("store");
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].field("key"), engine::Value(expected[i].key));
        EXPECT_EQ(events[i].field("type"), engine::Value(expected[i].type));
        EXPECT_EQ(events[i].field("value"), expected[i].value);
    }
}

} // namespace

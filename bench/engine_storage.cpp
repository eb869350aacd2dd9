// The stored-settings store against a bare SQLite upsert of the same row with the same pragmas,
// in one run, so the cost of the store's own layer can be read as a ratio.
#include "engine/storage/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Owns a fresh temporary folder for one benchmark. It is the first local there, so it is destroyed
// last, after the database inside has been closed.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dairy-bench-XXXXXX");
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer. If it
        // fails, m_path stays empty.
        if (mkdtemp(pattern.data())) {
            m_path = pattern;
        }
    }
    ~Folder() {
        std::error_code ignored;
        // The error_code overload reports failure without throwing a filesystem error out of the
        // destructor.
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

void BM_StoreSetInteger(benchmark::State& state) {
    Folder folder;
    engine::SettingsStore& store = engine::SettingsStore::instance();
    if (!store.open(folder.path())) {
        state.SkipWithError("the store did not open a file");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // The key stays the same and the value changes, so the first call writes 1, the next
        // replaces it with 2, and so on.
        store.setInteger("adData", ++i);
    }
    store.close();
}
BENCHMARK(BM_StoreSetInteger);

void BM_BareSqliteUpsert(benchmark::State& state) {
    Folder folder;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    const std::string file = folder.path() + "/bare.sqlite";
    // The steps run in order and stop at the first failure. SQLITE_OPEN_NOMUTEX drops the
    // connection's own lock, which suits a connection used by one thread. With WAL and synchronous
    // NORMAL a commit does not wait for a disk sync; syncing is left to checkpoints.
    if (sqlite3_open_v2(file.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                     "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                     "value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db,
                           "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT (key) DO UPDATE SET type = excluded.type, "
                           "value = excluded.value",
                           -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is read before closing. A failed open
        // usually still yields a handle that has to be closed.
        state.SkipWithError(sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // SQLITE_STATIC lets SQLite use the literal without copying it, as it outlives the
        // statement.
        sqlite3_bind_text(upsert, 1, "adData", -1, SQLITE_STATIC);
        sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 3, ++i);
        // No transaction is opened around the loop, so each step commits its own row.
        if (sqlite3_step(upsert) != SQLITE_DONE) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(upsert);
    }
    // Finalized before the close, because sqlite3_close refuses a connection that still has
    // statements.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}
BENCHMARK(BM_BareSqliteUpsert);

void BM_StoreGetBool(benchmark::State& state) {
    Folder folder;
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.open(folder.path());
    // Forty other flags, so the key read below is one of 41 set here.
    for (int i = 0; i < 40; ++i) {
        store.setBool("flag" + std::to_string(i), i % 2 == 0);
    }
    store.setBool("touchStateParentScene", false);
    for (auto _ : state) {
        // The default is the opposite of the stored false, so the two outcomes can be told apart.
        benchmark::DoNotOptimize(store.getBool("touchStateParentScene", true));
    }
    store.close();
}
BENCHMARK(BM_StoreGetBool);

void BM_StoreGetString(benchmark::State& state) {
    Folder folder;
    engine::SettingsStore& store = engine::SettingsStore::instance();
    store.open(folder.path());
    // This is the four-letter text NULL, not a null value.
    store.setString("rulesMetaResponce", "NULL");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.getString("rulesMetaResponce"));
    }
    store.close();
}
BENCHMARK(BM_StoreGetString);

} // namespace

BENCHMARK_MAIN();

#include "engine/storage/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCreateTable = "CREATE TABLE IF NOT EXISTS settings ("
                                     "key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value"
                                     ") WITHOUT ROWID";
constexpr const char* kUpsert = "INSERT INTO settings (key, type, value) VALUES (?1, ?2, ?3) "
                                "ON CONFLICT (key) DO UPDATE SET type = excluded.type, "
                                "value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, type, value FROM settings";

// Names of the stored types, in the order of SettingsStore::Stored's alternatives.
constexpr const char* kTypeNames[] = {"bool", "int", "float", "string"};

// A file that gives one of these is not at fault (locked by another process, no memory, a full
// disk, a failing device): it stays where it is and the store runs in memory for this run.
bool isTransient(int code) {
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return true;
    default:
        return false;
    }
}

bool exists(const fs::path& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

// Renames the file and its journal files to the first free "<file>.corrupt-N". Nothing is deleted;
// when a journal file cannot be moved the whole move counts as failed, since a fresh file must
// not start beside another file's write-ahead log.
bool moveAside(const std::string& path, std::string& aside, std::string& error) {
    const char* journals[] = {"-wal", "-shm"};
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = path + ".corrupt-" + std::to_string(n);
        if (exists(candidate) || exists(candidate + journals[0]) ||
            exists(candidate + journals[1])) {
            continue;
        }
        std::error_code ec;
        fs::rename(path, candidate, ec);
        if (ec) {
            error = "cannot rename it: " + ec.message();
            return false;
        }
        aside = candidate;
        for (const char* journal : journals) {
            if (exists(path + journal)) {
                fs::rename(path + journal, candidate + journal, ec);
                if (ec) {
                    error =
                        "cannot rename its " + std::string(journal + 1) + " file: " + ec.message();
                    return false;
                }
            }
        }
        return true;
    }
    error = "no free name beside it";
    return false;
}

// The first row of a one-column statement such as a pragma, as text.
bool firstText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            out.clear();
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_OK;
}

} // namespace

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore() = default;

// close() throws only when its lock or a log line cannot be had; ending the process then is
// right, a store in an unknown state is not kept.
// NOLINTNEXTLINE(bugprone-exception-escape)
SettingsStore::~SettingsStore() {
    close();
}

bool SettingsStore::open(const std::string& dataFolder) {
    std::string error;
    bool persistent = false;
    {
        std::lock_guard lock(m_mutex);
        Cache pending = std::move(m_cache);
        if (m_open) {
            closeFile();
            pending.clear();
        }
        m_cache.clear();
        error = openLocked(dataFolder, std::move(pending));
        persistent = m_db != nullptr;
    }
    if (!error.empty()) {
        logError("%s", error.c_str());
    }
    return persistent;
}

std::string SettingsStore::openLocked(const std::string& dataFolder, Cache&& pending) {
    m_open = true;
    std::string line = openOrRecover(dataFolder);
    for (auto& [key, value] : pending) {
        auto& slot = m_cache[key];
        slot = std::move(value);
        if (std::string writeError = write(key, slot); !writeError.empty() && line.empty()) {
            line = std::move(writeError);
        }
    }
    return line;
}

std::string SettingsStore::openOrRecover(const std::string& dataFolder) {
    const auto inMemory = [&](const std::string& reason) {
        return "settings folder \"" + dataFolder + "\" cannot be written (" + reason +
               "); settings are kept in memory only";
    };
    if (dataFolder.empty()) {
        return inMemory("no folder was named");
    }
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    if (ec || !fs::is_directory(dataFolder, ec)) {
        return inMemory(ec ? ec.message() : "not a folder");
    }

    const std::string path = (fs::path(dataFolder) / kFileName).string();
    std::string error;
    bool atFault = false;
    if (exists(path) && !fs::is_regular_file(path, ec)) {
        error = "not a regular file";
        atFault = true;
    } else if (openFile(path, error, atFault)) {
        return {};
    } else if (!exists(path)) {
        // Nothing was there to blame: the folder does not take new files.
        return inMemory("cannot create \"" + path + "\": " + error);
    }
    const std::string head = "settings file \"" + path + "\" ";
    if (!atFault) {
        return head + "cannot be opened (" + error +
               "); it is left as it is and settings are kept in memory only";
    }
    std::string aside;
    std::string moveError;
    if (!moveAside(path, aside, moveError)) {
        return head + "is unusable (" + error + ") and cannot be moved aside (" + moveError +
               "); settings are kept in memory only";
    }
    std::string line = head + "is unusable (" + error + "); moved it to \"" + aside + "\"";
    std::string freshError;
    bool freshAtFault = false;
    if (openFile(path, freshError, freshAtFault)) {
        return line + " and started a fresh store";
    }
    return line + ", but a fresh file cannot be made either (" + freshError +
           "); settings are kept in memory only";
}

bool SettingsStore::openFile(const std::string& path, std::string& error, bool& fileAtFault) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    const auto fail = [&](int code, std::string reason) {
        error = reason.empty() ? sqlite3_errstr(code) : std::move(reason);
        fileAtFault = !isTransient(code);
        sqlite3_finalize(m_upsert);
        m_upsert = nullptr;
        // The file may be moved aside next: close it exactly as it is, with its log.
        if (db) {
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        }
        sqlite3_close_v2(db);
        m_db = nullptr;
        m_cache.clear();
        return false;
    };
    if (rc != SQLITE_OK) {
        return fail(rc, db ? sqlite3_errmsg(db) : "");
    }
    sqlite3_extended_result_codes(db, 1);
    // Another connection to the same file (a second process on the data folder) may hold its
    // write lock for a moment.
    sqlite3_busy_timeout(db, 1000);
    std::string answer;
    if (!firstText(db, "PRAGMA journal_mode = WAL", answer) ||
        sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    }
    if (!firstText(db, "PRAGMA quick_check", answer)) {
        return fail(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    }
    if (answer != "ok") {
        return fail(SQLITE_CORRUPT, "damaged: " + answer);
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        return fail(SQLITE_READONLY, "the file is read-only");
    }
    if (sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert, nullptr) !=
            SQLITE_OK) {
        return fail(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
    }
    m_db = db;
    if (!loadRows(error, fileAtFault)) {
        return fail(sqlite3_extended_errcode(db), error);
    }
    m_path = path;
    return true;
}

// Rows of an unknown type or with a value that does not fit their type are not loaded; they stay in
// the file until the key is written again.
bool SettingsStore::loadRows(std::string& error, bool& fileAtFault) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(m_db, kSelectAll, -1, &select, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(m_db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const auto* keyText = static_cast<const char*>(sqlite3_column_blob(select, 0));
        std::string key(keyText ? keyText : "",
                        static_cast<size_t>(sqlite3_column_bytes(select, 0)));
        const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
        const std::string_view type = typeText ? typeText : "";
        const int storage = sqlite3_column_type(select, 2);
        if (type == kTypeNames[0] && storage == SQLITE_INTEGER) {
            m_cache[key] = sqlite3_column_int64(select, 2) != 0;
        } else if (type == kTypeNames[1] && storage == SQLITE_INTEGER) {
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            if (v >= INT_MIN && v <= INT_MAX) {
                m_cache[key] = static_cast<int>(v);
            }
        } else if (type == kTypeNames[2] &&
                   (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            m_cache[key] = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (type == kTypeNames[2] && storage == SQLITE_NULL) {
            // SQLite keeps a NaN as NULL.
            m_cache[key] = std::nanf("");
        } else if (type == kTypeNames[3] && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(select, 2));
            m_cache[key] =
                std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 2)));
        }
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(m_db);
        fileAtFault = !isTransient(sqlite3_extended_errcode(m_db));
    }
    sqlite3_finalize(select);
    return rc == SQLITE_DONE;
}

void SettingsStore::close() {
    std::lock_guard lock(m_mutex);
    closeFile();
    m_cache.clear();
    m_open = false;
}

void SettingsStore::closeFile() {
    if (m_upsert) {
        saveUnsaved();
    }
    m_unsaved.clear();
    sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
}

bool SettingsStore::isPersistent() const {
    std::lock_guard lock(m_mutex);
    return m_db != nullptr;
}

std::string SettingsStore::filePath() const {
    std::lock_guard lock(m_mutex);
    return m_db ? m_path : std::string();
}

template <typename T> T SettingsStore::get(std::string_view key, const T& defaultValue) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        return defaultValue;
    }
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

bool SettingsStore::getBool(std::string_view key, bool defaultValue) const {
    return get(key, defaultValue);
}
int SettingsStore::getInteger(std::string_view key, int defaultValue) const {
    return get(key, defaultValue);
}
float SettingsStore::getFloat(std::string_view key, float defaultValue) const {
    return get(key, defaultValue);
}
std::string SettingsStore::getString(std::string_view key, const std::string& defaultValue) const {
    return get(key, defaultValue);
}

void SettingsStore::setBool(std::string_view key, bool value) {
    set(key, value);
}
void SettingsStore::setInteger(std::string_view key, int value) {
    set(key, value);
}
void SettingsStore::setFloat(std::string_view key, float value) {
    set(key, value);
}
void SettingsStore::setString(std::string_view key, const std::string& value) {
    set(key, value);
}

void SettingsStore::set(std::string_view key, Stored value) {
    const size_t type = value.index();
    std::string error;
    {
        std::lock_guard lock(m_mutex);
        auto it = m_cache.find(key);
        // The file holds every value the cache holds, except the unsaved ones: setting a value
        // to what it already is has nothing to commit (scenes set their flags on every entry).
        const bool unchanged = it != m_cache.end() && it->second == value &&
                               m_unsaved.find(it->first) == m_unsaved.end();
        if (it == m_cache.end()) {
            it = m_cache.emplace(std::string(key), std::move(value)).first;
        } else if (!unchanged) {
            it->second = std::move(value);
        }
        if (!unchanged) {
            error = write(it->first, it->second);
        }
        if (Trace::enabled()) {
            const Value traced = std::visit([](const auto& v) { return Value(v); }, it->second);
            Trace::emit("store",
                        {{"key", std::string(key)}, {"type", kTypeNames[type]}, {"value", traced}});
        }
    }
    if (!error.empty()) {
        logError("%s", error.c_str());
    }
}

int SettingsStore::upsert(const std::string& key, const Stored& value) {
    sqlite3_bind_text(m_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(m_upsert, 2, kTypeNames[value.index()], -1, SQLITE_STATIC);
    std::visit(
        [this](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                sqlite3_bind_text(m_upsert, 3, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
            } else if constexpr (std::is_same_v<T, float>) {
                sqlite3_bind_double(m_upsert, 3, v);
            } else {
                sqlite3_bind_int(m_upsert, 3, static_cast<int>(v));
            }
        },
        value);
    const int rc = sqlite3_step(m_upsert);
    sqlite3_reset(m_upsert);
    return rc;
}

std::string SettingsStore::write(const std::string& key, const Stored& value) {
    if (!m_upsert) {
        return {};
    }
    if (upsert(key, value) != SQLITE_DONE) {
        // One line when saving starts to fail, not one per write while it goes on failing.
        const bool alreadyFailing = !m_unsaved.empty();
        m_unsaved.insert(key);
        if (alreadyFailing) {
            return {};
        }
        return "settings file \"" + m_path + "\" cannot save \"" + key + "\" (" +
               sqlite3_errmsg(m_db) + "); it is kept in memory and saved with the next write";
    }
    m_unsaved.erase(key);
    saveUnsaved();
    return {};
}

void SettingsStore::saveUnsaved() {
    for (auto it = m_unsaved.begin(); it != m_unsaved.end();) {
        const auto cached = m_cache.find(*it);
        if (cached != m_cache.end() && upsert(cached->first, cached->second) != SQLITE_DONE) {
            return;
        }
        it = m_unsaved.erase(it);
    }
}

} // namespace engine

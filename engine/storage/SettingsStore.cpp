#include "engine/storage/SettingsStore.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <sqlite3.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <signal.h>
#include <unistd.h>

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
// A file that is moved aside may hold anything named "settings", such as a view whose rows never
// end. Its rescue takes no more rows than a store of the game's ever holds, many times over, and
// every read that does not write stops after as many steps as such a store takes to read.
constexpr const char* kSelectRescued = "SELECT key, type, value FROM settings LIMIT 10000";
constexpr int kStepsPerCheck = 1000;
constexpr int kChecksPerRead = 10000;

// A progress handler: interrupts the statement once the checks left run out.
int stopWhenSpent(void* checksLeft) {
    int& left = *static_cast<int*>(checksLeft);
    return --left < 0 ? 1 : 0;
}

// Names of the stored types, in the order of SettingsStore::Stored's alternatives.
constexpr const char* kTypeNames[] = {"bool", "int", "float", "string"};

// A file that gives one of these is not at fault (locked by another process, no memory, a full
// disk, a failing device, no right to write it): it stays where it is, and is read when it can be.
bool isTransient(int code) {
    switch (code & 0xff) {
    case SQLITE_READONLY:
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

// The file's write-ahead log and its index, with the names an error line gives them.
struct Journal {
    const char* suffix;
    const char* name;
};
constexpr Journal kJournals[] = {{"-wal", "log"}, {"-shm", "index"}};

// SQLite follows a link in the file's own name and would write into whatever it points to: a
// link there, or beside it as a journal, is named and taken for a file that is not the store's.
std::string symbolicLinkAmong(const std::string& path) {
    const auto linkTo = [](const std::string& name) {
        std::error_code ec;
        const fs::path target = fs::read_symlink(name, ec);
        return ec ? std::string() : " is a symbolic link to \"" + target.string() + "\"";
    };
    if (std::string link = linkTo(path); !link.empty()) {
        return "it" + link;
    }
    for (const Journal& journal : kJournals) {
        const std::string name = path + journal.suffix;
        if (std::string link = linkTo(name); !link.empty()) {
            return "its " + std::string(journal.name) + " \"" + name + "\"" + link;
        }
    }
    return {};
}

// Which journal of the file cannot be opened, and why; "" when each can be or is absent. SQLite
// says only "unable to open database file", whichever file it was.
std::string journalThatCannotBeOpened(const std::string& path) {
    for (const Journal& journal : kJournals) {
        const std::string name = path + journal.suffix;
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(name, ec);
        const std::string head = "its " + std::string(journal.name) + " \"" + name + "\"";
        if (fs::is_directory(status)) {
            return head + " is a folder";
        }
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            return head + " is not a regular file";
        }
        if (fs::exists(status) && access(name.c_str(), R_OK | W_OK) != 0) {
            return head + " cannot be opened: " + std::strerror(errno);
        }
    }
    return {};
}

// Why no file can be made in the folder, or "" when one can.
std::string folderRefusesWrites(const std::string& folder) {
    return access(folder.c_str(), W_OK) == 0 ? std::string() : std::strerror(errno);
}

// Renames the file and its journal files to the first free "<file>.corrupt-N". Nothing is deleted;
// when a journal file cannot be moved the whole move counts as failed, since a fresh file must
// not start beside another file's write-ahead log.
bool moveAside(const std::string& path, std::string& aside, std::string& error) {
    for (int n = 1; n < 100000; ++n) {
        const std::string candidate = path + ".corrupt-" + std::to_string(n);
        if (exists(candidate) || exists(candidate + kJournals[0].suffix) ||
            exists(candidate + kJournals[1].suffix)) {
            continue;
        }
        std::error_code ec;
        fs::rename(path, candidate, ec);
        if (ec) {
            error = "cannot rename it: " + ec.message();
            return false;
        }
        aside = candidate;
        for (const Journal& journal : kJournals) {
            if (exists(path + journal.suffix)) {
                fs::rename(path + journal.suffix, candidate + journal.suffix, ec);
                if (ec) {
                    error = "cannot rename its " + std::string(journal.name) + ": " + ec.message();
                    return false;
                }
            }
        }
        return true;
    }
    error = "no free name beside it";
    return false;
}

// SQLite's message, with the system's reason when there is one ("disk I/O error: File too large").
std::string describe(sqlite3* db) {
    std::string text = sqlite3_errmsg(db);
    if (const int systemError = sqlite3_system_errno(db); systemError != 0) {
        text += std::string(": ") + std::strerror(systemError);
    }
    return text;
}

// A URI for the file, so that a query can say how to open it; the characters a URI gives a
// meaning to are escaped.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri;
}

// A file-size limit (RLIMIT_FSIZE) must refuse a write as a full disk does, with EFBIG, instead of
// ending the process with SIGXFSZ. A handler that the program installed itself is left alone.
void refuseOversizedWritesWithoutASignal() {
    struct sigaction current {};
    if (sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL &&
        !(current.sa_flags & SA_SIGINFO)) {
        std::signal(SIGXFSZ, SIG_IGN);
    }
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
        refuseOversizedWritesWithoutASignal();
        error = openLocked(dataFolder, std::move(pending));
        persistent = m_db != nullptr;
        m_changes.fetch_add(1, std::memory_order_release);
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
    bool atFault = true;
    bool readable = true;
    if (std::string link = symbolicLinkAmong(path); !link.empty()) {
        error = link + ", and the store writes only into a file of its own";
        // What a link points to is another program's: its rows are not the player's to copy.
        readable = !fs::is_symlink(path, ec);
    } else if (exists(path) && !fs::is_regular_file(path, ec)) {
        error = "not a regular file";
        readable = false;
    } else if (std::string journal = journalThatCannotBeOpened(path);
               !journal.empty() && folderRefusesWrites(dataFolder).empty()) {
        // SQLite would read such a file and then refuse every write, or not open it at all.
        error = std::move(journal);
    } else if (const int code = openFile(path, error); code == SQLITE_OK) {
        return {};
    } else if (!exists(path)) {
        // Nothing was there to blame: the folder does not take new files.
        return inMemory("cannot create \"" + path + "\": " + error);
    } else {
        atFault = blameTheFile(code, dataFolder, error);
    }
    if (!atFault) {
        return readInPlace(path, error);
    }
    Cache rescued;
    if (readable) {
        std::string ignored;
        readWithoutWriting(path, rescued, ignored, Reading::Rescue);
    }
    return replaceUnusable(path, error, std::move(rescued));
}

// A file that the store could not open for writing though it is not at fault stays where it is.
std::string SettingsStore::readInPlace(const std::string& path, const std::string& whyNotWritten) {
    const std::string head = "settings file \"" + path + "\" ";
    std::string error;
    const int code = readWithoutWriting(path, m_cache, error, Reading::Checked);
    if (code == SQLITE_OK) {
        m_readOnlyPath = path;
        return head + "cannot be written (" + whyNotWritten +
               "); its values are read, and changes are kept in memory and saved once it "
               "can be written again";
    }
    // A file locked by another process is read once its lock is gone, at the next launch; one
    // that cannot be moved aside gives what can still be read of it.
    if (const int primary = code & 0xff; primary != SQLITE_BUSY && primary != SQLITE_LOCKED) {
        std::string ignored;
        readWithoutWriting(path, m_cache, ignored, Reading::Rescue);
    }
    return head + "cannot be opened (" + error +
           "); it is left as it is and settings are kept in memory only" +
           valuesStillRead(m_cache.size());
}

// A journal that cannot be opened beside the file is the file's fault only where a fresh one can
// be made: in a folder that takes no writes (a read-only file system) SQLite cannot make the
// log's index even for a sound file.
bool SettingsStore::blameTheFile(int code, const std::string& folder, std::string& error) {
    if (isTransient(code)) {
        return false;
    }
    if ((code & 0xff) != SQLITE_CANTOPEN) {
        return true;
    }
    if (const std::string refused = folderRefusesWrites(folder); !refused.empty()) {
        error = "its folder cannot be written: " + refused;
        return false;
    }
    return true;
}

std::string SettingsStore::valuesStillRead(size_t count) {
    if (count == 0) {
        return {};
    }
    return " with the " + std::to_string(count) + (count == 1 ? " value" : " values") +
           " that could still be read";
}

std::string SettingsStore::replaceUnusable(const std::string& path, const std::string& error,
                                           Cache rescued) {
    const std::string head = "settings file \"" + path + "\" ";
    std::string aside;
    std::string moveError;
    if (!moveAside(path, aside, moveError)) {
        m_cache = std::move(rescued);
        return head + "is unusable (" + error + ") and cannot be moved aside (" + moveError +
               "); settings are kept in memory only" + valuesStillRead(m_cache.size());
    }
    std::string line = head + "is unusable (" + error + "); moved it to \"" + aside + "\"";
    const std::string kept = valuesStillRead(rescued.size());
    std::string freshError;
    const bool fresh = openFile(path, freshError) == SQLITE_OK;
    for (auto& [key, value] : rescued) {
        auto& slot = m_cache[key];
        slot = std::move(value);
        write(key, slot);
    }
    if (fresh) {
        return line + " and started a fresh store" + kept;
    }
    return line + ", but a fresh file cannot be made either (" + freshError +
           "); settings are kept in memory only" + kept;
}

int SettingsStore::openFile(const std::string& path, std::string& error) {
    int code = SQLITE_OK;
    sqlite3* db = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error, code);
    // Before the first read, so that the write-ahead log's index is kept in this process's memory.
    if (db && m_throwaway &&
        sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
        code = sqlite3_extended_errcode(db);
        error = describe(db);
    } else if (db && checkIntegrity(db, error, code)) {
        m_db = db;
        prepareWriting(error, code);
        if (code == SQLITE_OK && readRows(db, m_cache, error, code, kSelectAll)) {
            m_path = path;
            return SQLITE_OK;
        }
    }
    dropConnection(db);
    return code == SQLITE_OK ? SQLITE_ERROR : code;
}

void SettingsStore::dropConnection(sqlite3* db) {
    sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    // The file may be moved aside next: close it exactly as it is, with its log.
    if (db) {
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    sqlite3_close_v2(db);
    m_db = nullptr;
    m_cache.clear();
}

sqlite3* SettingsStore::connect(const std::string& file, int flags, std::string& error, int& code) {
    sqlite3* db = nullptr;
    code = sqlite3_open_v2(file.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        error = db ? describe(db) : sqlite3_errstr(code);
        sqlite3_close_v2(db);
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    // The file comes from the device and may be damaged: nothing in it may run code of its own
    // choosing, nor may SQL deliberately damage it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    // Another connection to the same file (a second process on the data folder) may hold its
    // write lock for a moment.
    sqlite3_busy_timeout(db, 1000);
    return db;
}

// The file is small: a full check costs little and finds what the quick one misses, such as a
// key changed by a flipped bit, which leaves the table's rows out of order.
bool SettingsStore::checkIntegrity(sqlite3* db, std::string& error, int& code) {
    std::string answer;
    if (!firstText(db, "PRAGMA integrity_check", answer)) {
        code = sqlite3_extended_errcode(db);
        error = describe(db);
        return false;
    }
    if (answer != "ok") {
        code = SQLITE_CORRUPT;
        error = "damaged: " + answer;
        return false;
    }
    return true;
}

void SettingsStore::prepareWriting(std::string& error, int& code) {
    std::string answer;
    const char* synchronous =
        m_throwaway ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL";
    if (!firstText(m_db, "PRAGMA journal_mode = WAL", answer) ||
        sqlite3_exec(m_db, synchronous, nullptr, nullptr, nullptr) != SQLITE_OK) {
        code = sqlite3_extended_errcode(m_db);
        error = describe(m_db);
    } else if (sqlite3_db_readonly(m_db, "main") == 1) {
        code = SQLITE_READONLY;
        error = "the file is read-only";
    } else if (sqlite3_exec(m_db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
               sqlite3_prepare_v3(m_db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &m_upsert,
                                  nullptr) != SQLITE_OK) {
        code = sqlite3_extended_errcode(m_db);
        error = describe(m_db);
    }
}

// A file that cannot be opened for writing (read-only, or a full disk that has no room for the
// write-ahead log's index) may still be read. When the index cannot be made, a reader can keep
// it in its own memory; a file without a log can be read as it lies. A checked read takes only a
// file that passes the full check: a damaged one is judged when it can be opened for writing. A
// rescue, of a file that is moved aside or cannot be used, takes every row it can get, and as a
// last way reads the file without a log that cannot be opened.
int SettingsStore::readWithoutWriting(const std::string& path, Cache& into, std::string& error,
                                      Reading reading) {
    const bool rescue = reading == Reading::Rescue;
    std::vector<std::string> ways = {"?mode=ro", "?mode=ro&readonly_shm=1"};
    if (rescue || !exists(path + "-wal")) {
        ways.emplace_back("?immutable=1");
    }
    Cache best;
    int code = SQLITE_OK;
    for (const std::string& query : ways) {
        Cache rows;
        sqlite3* db =
            connect(fileUri(path) + query, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, error, code);
        int checksLeft = kChecksPerRead;
        if (db) {
            sqlite3_progress_handler(db, kStepsPerCheck, stopWhenSpent, &checksLeft);
        }
        const bool read = db && (rescue || checkIntegrity(db, error, code)) &&
                          readRows(db, rows, error, code, rescue ? kSelectRescued : kSelectAll);
        sqlite3_close_v2(db);
        if (read) {
            into = std::move(rows);
            return SQLITE_OK;
        }
        if (rows.size() > best.size()) {
            best = std::move(rows);
        }
        const int primary = code & 0xff;
        if (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN && primary != SQLITE_READONLY) {
            break; // locked or damaged: another way of reading would not help
        }
    }
    if (rescue) {
        into = std::move(best);
    }
    return code == SQLITE_OK ? SQLITE_ERROR : code;
}

// Rows of an unknown type or with a value that does not fit their type are not loaded; they stay in
// the file until the key is written again. Rows read before a fault are kept in `into`.
bool SettingsStore::readRows(sqlite3* db, Cache& into, std::string& error, int& code,
                             const char* select) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, select, -1, &statement, nullptr) != SQLITE_OK) {
        code = sqlite3_extended_errcode(db);
        error = describe(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        readRow(statement, into);
    }
    if (rc != SQLITE_DONE) {
        code = sqlite3_extended_errcode(db);
        error = describe(db);
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

void SettingsStore::readRow(sqlite3_stmt* select, Cache& into) {
    const auto* keyText = static_cast<const char*>(sqlite3_column_blob(select, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    const auto* typeText = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
    const std::string_view type = typeText ? typeText : "";
    const int storage = sqlite3_column_type(select, 2);
    if (type == kTypeNames[0] && storage == SQLITE_INTEGER) {
        into[key] = sqlite3_column_int64(select, 2) != 0;
    } else if (type == kTypeNames[1] && storage == SQLITE_INTEGER) {
        const sqlite3_int64 v = sqlite3_column_int64(select, 2);
        if (v >= INT_MIN && v <= INT_MAX) {
            into[key] = static_cast<int>(v);
        }
    } else if (type == kTypeNames[2] && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
        into[key] = static_cast<float>(sqlite3_column_double(select, 2));
    } else if (type == kTypeNames[2] && storage == SQLITE_NULL) {
        // SQLite keeps a NaN as NULL.
        into[key] = std::nanf("");
    } else if (type == kTypeNames[3] && (storage == SQLITE_TEXT || storage == SQLITE_BLOB)) {
        const auto* text = static_cast<const char*>(sqlite3_column_blob(select, 2));
        into[key] =
            std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(select, 2)));
    }
}

// A file that was read but could not be written is tried again at every change: a disk that
// has room again, or a file made writable, takes the values kept in memory.
void SettingsStore::writeAgain() {
    std::string error;
    int code = SQLITE_OK;
    sqlite3* db = connect(m_readOnlyPath, SQLITE_OPEN_READWRITE, error, code);
    if (!db) {
        return;
    }
    m_db = db;
    prepareWriting(error, code);
    if (code != SQLITE_OK) {
        sqlite3_finalize(m_upsert);
        m_upsert = nullptr;
        sqlite3_close_v2(db);
        m_db = nullptr;
        return;
    }
    m_path = m_readOnlyPath;
    m_readOnlyPath.clear();
    saveUnsaved();
}

void SettingsStore::close() {
    std::lock_guard lock(m_mutex);
    closeFile();
    m_cache.clear();
    m_open = false;
    m_changes.fetch_add(1, std::memory_order_release);
}

void SettingsStore::closeFile() {
    if (!m_upsert && !m_readOnlyPath.empty() && !m_unsaved.empty()) {
        writeAgain(); // a last chance for the changes kept in memory
    } else if (m_upsert) {
        saveUnsaved();
    }
    m_unsaved.clear();
    sqlite3_finalize(m_upsert);
    m_upsert = nullptr;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    m_path.clear();
    m_readOnlyPath.clear();
}

void SettingsStore::setThrowawayFolder(bool throwaway) {
    std::lock_guard lock(m_mutex);
    m_throwaway = throwaway;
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
            // The value, and the file when write() opened one that refused writes before.
            error = write(it->first, it->second);
            m_changes.fetch_add(1, std::memory_order_release);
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
    if (!m_upsert && !m_readOnlyPath.empty()) {
        // Said once, when the file was opened for reading.
        m_unsaved.insert(key);
        writeAgain();
        return {};
    }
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
        return "settings file \"" + m_path + "\" cannot save \"" + key + "\" (" + describe(m_db) +
               "); it is kept in memory and saved with the next write";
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

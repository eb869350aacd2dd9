#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The engine's persistent key-value store of booleans, integers, floats and strings: one SQLite
// file in the data folder the host names. Every set is committed before it returns (WAL journal,
// synchronous NORMAL), so a process killed at any moment keeps every value whose set returned;
// there is no flush. Reads are served from memory.
//
// The store never throws and never takes the game down. A file that cannot be used (the full
// integrity check fails at open, its table cannot take the store's writes, its log or index
// cannot be opened, or it or a journal is a symbolic link) is moved aside with its journals (kept
// beside the new one as "settings.sqlite.corrupt-N") and a fresh file is started with every value
// that could still be read from it; nothing is read or written through a link. A file that can be
// read but not written (read-only, a full disk, a folder that takes no writes such as a read-only
// file system) is read where it lies; changes are then kept in memory and saved once it takes
// writes again. A folder that cannot be written leaves an in-memory store. Each such fault writes
// one error line naming the file (and the journal or link at fault). Before open() and after
// close() the store is an empty in-memory store. A file-size limit refuses writes like a full disk:
// open() ignores SIGXFSZ unless the program handles it.
//
// Safe to call from any thread; the game uses it from the main thread.
class SettingsStore {
public:
    static constexpr const char* kFileName = "settings.sqlite";

    static SettingsStore& instance();

    SettingsStore();
    ~SettingsStore(); // NOLINT(bugprone-exception-escape): see its definition
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) the store's file in `dataFolder`, creating the folder when missing, and
    // loads every value. Values set while the store was closed are newer than the file's and are
    // written into it. An open store is closed first. Returns whether a file backs the store.
    bool open(const std::string& dataFolder);
    // Closes the file and forgets every value (what a restart does); the store is then in memory.
    void close();
    // For a data folder that only this process uses and that is deleted when it ends (a host's
    // temporary folder): the file is held locked from its open to its close, in place of a lock
    // taken and given back at every set, and sets are not synced to the device, since nothing in
    // it is to survive a crash. Values read and written are the same. Takes effect at the next
    // open().
    void setThrowawayFolder(bool throwaway);

    // Whether sets are committed to a file (not so for a file that could only be read).
    [[nodiscard]] bool isPersistent() const;
    // The file in use, or "" for an in-memory store.
    [[nodiscard]] std::string filePath() const;

    // A missing key, or a key last written with another type, reads as `defaultValue`.
    [[nodiscard]] bool getBool(std::string_view key, bool defaultValue = false) const;
    [[nodiscard]] int getInteger(std::string_view key, int defaultValue = 0) const;
    [[nodiscard]] float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    [[nodiscard]] std::string getString(std::string_view key,
                                        const std::string& defaultValue = {}) const;

    // Each set replaces the key's value and type and is committed before it returns.
    void setBool(std::string_view key, bool value);
    void setInteger(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, const std::string& value);

    // Moves at every open(), close() and set that changes a value (a set to what a key already
    // holds changes nothing a reader sees): while it stands still, every get and
    // isPersistent() answer as they did when it was last read. For a watcher that reads the
    // same values over and over (the monkey's invariants, after every frame) to read them again
    // only once something may have changed. Never goes back.
    [[nodiscard]] uint64_t changeCount() const { return m_changes.load(std::memory_order_acquire); }

private:
    using Stored = std::variant<bool, int, float, std::string>;
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Cache = std::unordered_map<std::string, Stored, KeyHash, std::equal_to<>>;

    template <typename T> T get(std::string_view key, const T& defaultValue) const;
    void set(std::string_view key, Stored value);

    enum class Reading {
        Checked, // only a file that passes the full check, through its log
        Rescue,  // every row that can be read, without the log when it cannot be opened
    };

    // Opens the file for writing and loads it into m_cache; returns SQLITE_OK or what failed.
    int openFile(const std::string& path, std::string& error);
    // Reads the file into `into` through connections that cannot write it; returns SQLITE_OK
    // when every row was read. A rescue keeps the rows read before a fault.
    static int readWithoutWriting(const std::string& path, Cache& into, std::string& error,
                                  Reading reading);
    // Whether the file itself is to blame for `code`, which opening it for writing gave; may put
    // a clearer reason in `error`.
    static bool blameTheFile(int code, const std::string& folder, std::string& error);
    static sqlite3* connect(const std::string& file, int flags, std::string& error, int& code);
    static bool checkIntegrity(sqlite3* db, std::string& error, int& code);
    // Readies m_db for sets: journal, table, the prepared upsert; `code` stays SQLITE_OK on
    // success.
    void prepareWriting(std::string& error, int& code);
    // Loads the rows that `select` gives (key, type, value).
    static bool readRows(sqlite3* db, Cache& into, std::string& error, int& code,
                         const char* select);
    static void readRow(sqlite3_stmt* select, Cache& into);
    void dropConnection(sqlite3* db);
    void writeAgain();
    // These return the error line to write, or "".
    std::string openLocked(const std::string& dataFolder, Cache&& pending);
    std::string openOrRecover(const std::string& dataFolder);
    std::string replaceUnusable(const std::string& path, const std::string& error, Cache rescued);
    // Loads a file that is not at fault but cannot be opened for writing, and leaves it in place.
    std::string readInPlace(const std::string& path, const std::string& whyNotWritten);
    // " with the N values that could still be read", or "" for none.
    static std::string valuesStillRead(size_t count);
    // Returns an error line when the value could not be saved.
    std::string write(const std::string& key, const Stored& value);
    int upsert(const std::string& key, const Stored& value);
    // Retries the keys whose write failed; stops at the first that fails again.
    void saveUnsaved();
    void closeFile();

    mutable std::mutex m_mutex;
    Cache m_cache;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_upsert = nullptr;
    std::string m_path;
    bool m_open = false;
    bool m_throwaway = false;
    // A file that was read but refused writing; m_db is then null and sets try it again.
    std::string m_readOnlyPath;
    // Keys set while the file refused writes; they are in m_cache and saved with the next write.
    std::set<std::string, std::less<>> m_unsaved;
    // Moved, with m_mutex held, after whatever a public change did to m_cache or m_db.
    std::atomic<uint64_t> m_changes{0};
};

} // namespace engine

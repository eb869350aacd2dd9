/*
 * Runs parts of a store test in a forked child, drops privileges, reads the database through a
 * separate SQLite connection, and writes and checks one fixed set of values. The checker's codes
 * fit an exit status, so it can serve as a child's body.
 */
#include "storage/StoreTestSupport.h"

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

namespace storage_support {

ChildRun runInChild(const std::function<int()>& body) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        int status = 0;
        std::string lines;
        {
            // The lines are copied out and the capture ends in this scope, because _exit below
            // runs no destructors.
            testing_support::LogCapture childLog;
            status = body();
            for (const std::string& line : childLog.lines()) {
                lines += line + "\n";
            }
        }
        const bool sent =
            write(pipeEnds[1], lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
        // Skips the exit handlers and stdio buffers inherited from the parent; 100 means the log
        // lines did not all get through.
        _exit(sent ? status : 100);
    }
    // While the parent holds a write end, read never reports end of file and the loop below would
    // hang.
    close(pipeEnds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    // Drained before waitpid: a child blocked on a full pipe would never exit.
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    ChildRun run;
    int status = 0;
    // After a failed fork the result keeps status -1 and signal 0.
    if (child < 0 || waitpid(child, &status, 0) != child) {
        return run;
    }
    if (WIFEXITED(status)) {
        run.status = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        run.signal = WTERMSIG(status);
    }
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
         start = end + 1) {
        run.lines.push_back(text.substr(start, end - start));
    }
    return run;
}

bool becomeNobody() {
    // The group goes first, since after setuid the process may no longer change it.
    return geteuid() != 0 || (setgid(kNobody) == 0 && setuid(kNobody) == 0);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

std::string firstRow(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    std::string text = "cannot open";
    // Read-only, so a missing file is reported instead of created.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            const auto* row = sqlite3_column_text(statement, 0);
            text = row ? reinterpret_cast<const char*>(row) : "NULL";
        } else {
            text = sqlite3_errmsg(db);
        }
        // The text is already copied, as the column's pointer dies here; an unfinalized statement
        // would keep the connection from closing.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return text;
}

void storeAPlayersValues() {
    engine::SettingsStore& s = engine::SettingsStore::instance();
    s.setBool("soundState", false);
    s.setBool("bannerAllowed", true);
    s.setInteger("adData", 90);
    s.setFloat("volume", 0.25f);
    s.setString("rulesMetaResponce", "NULL");
}

int checkAPlayersValues() {
    const engine::SettingsStore& s = engine::SettingsStore::instance();
    // Stored as false but asked with true, so an answer that merely echoes the argument fails.
    if (s.getBool("soundState", true)) {
        return 11;
    }
    if (!s.getBool("bannerAllowed")) {
        return 12;
    }
    if (s.getInteger("adData") != 90) {
        return 13;
    }
    // Exact comparison works because 0.25 has an exact binary form.
    if (s.getFloat("volume") != 0.25f) {
        return 14;
    }
    return s.getString("rulesMetaResponce") == "NULL" ? 0 : 15;
}

} // namespace storage_support

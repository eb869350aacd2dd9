#pragma once

#include "engine/storage/SettingsStore.h"
#include "support/engine/LogCapture.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

// What the store's tests share: a fixture on a fresh data folder, a child process to run a part
// of a test under a resource limit, another user or a mount of its own, and the values a player
// has after a few launches.
namespace storage_support {

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override { store().close(); }
    void TearDown() override { store().close(); }

    static engine::SettingsStore& store() { return engine::SettingsStore::instance(); }
    [[nodiscard]] std::string file() const { return m_dir / engine::SettingsStore::kFileName; }

    // What the game sees after the app was closed and started again.
    void restart() {
        store().close();
        ASSERT_TRUE(store().open(m_dir.path()));
    }

    testing_support::TempDir m_dir;
    testing_support::LogCapture m_log;
};

// What a child process that used the store reported: its exit status and its error lines.
struct ChildRun {
    int status = -1; // exit status, or -1 when a signal ended it
    int signal = 0;
    std::vector<std::string> lines;
};

// Runs `body` in a child process (so that a resource limit, a dropped privilege or a mount binds
// nothing else) with the engine's log captured; the body's result is the child's exit status.
ChildRun runInChild(const std::function<int()>& body);

// The unprivileged user "nobody", whom permissions stop.
constexpr uid_t kNobody = 65534;

// Drops root to kNobody; false when that fails.
bool becomeNobody();

std::string joined(const std::vector<std::string>& lines);

// The first row a statement gives on the file, as text.
std::string firstRow(const std::string& path, const char* sql);

// The values a player has after a few launches, one of every type.
void storeAPlayersValues();

// Returns 0 when the store answers every value of storeAPlayersValues, else the number of the
// first one it gets wrong.
int checkAPlayersValues();

} // namespace storage_support

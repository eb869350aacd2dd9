#pragma once

#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/storage/SettingsStore.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game::test {

inline constexpr double kFrame = 1.0 / 30;

// The state every game test starts from, as at process start: a director without view or scene
// whose main thread is the test's, the stored settings in a fresh folder, the asset pack as the
// default root with no search path, an empty selector table and a memory trace. In programs
// with the test JVM the VM is installed, the game library has been loaded by the Java side
// stand-in (so Java binds its native method by name, and JNI_OnLoad has run) and the stand-in
// is reset. Everything is torn down again after the test.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static engine::Director& director() { return engine::Director::instance(); }
    static engine::SettingsStore& settings() { return engine::SettingsStore::instance(); }
    static void tickFrames(int frames);

    // What the next launch sees: the store closed and opened again on the same folder.
    void restart();
    [[nodiscard]] const std::string& dataFolder() const { return m_data.path(); }

    // Texts of the trace's "log" events, and of the events of `kind` whose field is `field`.
    [[nodiscard]] std::vector<std::string> logLines() const;
    [[nodiscard]] std::vector<std::string> traced(const char* kind, const char* field) const;

    testing_support::TempDir m_data;
    engine::MemoryTraceSink m_trace;
    engine::ScopedTraceSink m_traceGuard{&m_trace};
};

} // namespace game::test

#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/ProcessEnd.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "support/engine/Frames.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game::test {

using testing_support::kFrame;

// The game on the real engine and the real asset pack, as a device would run it. Every test
// starts as at process start: a director without view or scene whose main thread is the
// test's, the stored settings in a fresh folder, the asset pack as the default root with no
// search path, an empty selector table, the recording audio back end, a memory trace,
// and a process end that is recorded instead of ending the test program. In programs with the
// test JVM the VM is installed, the game library has been loaded by the Java side stand-in (so
// Java binds its native method by name, and JNI_OnLoad has run) and the stand-in is reset.
// Time is ticked by hand at 30 frames a second; touches and keys go in through the director in
// view pixels, as the host delivers them.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static engine::Director& director() { return engine::Director::instance(); }
    static engine::SettingsStore& settings() { return engine::SettingsStore::instance(); }

    // ---- time ----
    static void tickFrames(int frames);
    static void tickSeconds(double seconds);
    // Frames from an action to the first frame at which `seconds` have passed.
    static int frames(double seconds) { return testing_support::frames(seconds); }
    // Named moments: restarts the clock, so that deadlines count from the frame on show now
    // (`elapsed` frames after the action they count from); then ticks to `offset` frames from
    // the deadline `seconds` after that action (-1: the frame before it).
    void startClock(int elapsed = 0) { m_elapsed = elapsed; }
    void tickTo(double seconds, int offset = 0);
    // Ticks until `done` answers true (checked before every frame) or `maxSeconds` have passed;
    // answers whether it came true.
    static bool tickUntil(const std::function<bool()>& done, double maxSeconds);

    // What the next launch sees: the store closed and opened again on the same folder.
    void restart();
    [[nodiscard]] const std::string& dataFolder() const { return m_data.path(); }

    // ---- screens ----
    // What start-up sets before a screen is built (AppDelegate::prepareDevice): the 960x640
    // view (unless one is set), the frame interval and the asset search paths.
    static void prepareDevice();
    // Runs a new scene of screen T at once (entered and transition finished) as the first
    // scene, on a prepared device; answers its layer.
    template <class T> T* startScene() {
        prepareDevice();
        director().runWithScene(T::createScene());
        return dynamic_cast<T*>(runningLayer());
    }
    // The screen's layer: the first child of the running scene.
    [[nodiscard]] static engine::Node* runningLayer();
    // The class name of the screen on show ("" for none).
    [[nodiscard]] static std::string runningScreen();

    // ---- nodes ----
    // The shallowest node of that name in the running scene, breadth first, overlays included;
    // a path "a/b" looks for "a" that way and then for its direct child "b". Null if none.
    [[nodiscard]] static engine::Node* find(const std::string& nameOrPath);
    static engine::Node* mustFind(const std::string& nameOrPath);
    // Centre of the node's bounding box, in design points.
    [[nodiscard]] static engine::Vec2 centreOf(const engine::Node* node);

    // ---- input, in design points ----
    void tap(const std::string& nameOrPath);
    void tapAt(engine::Vec2 point);
    void press(engine::Vec2 point);
    void press(const std::string& nameOrPath) { press(centreOf(mustFind(nameOrPath))); }
    // `moves` evenly spaced moves from where the finger is to `to`.
    void moveTo(engine::Vec2 to, int moves = 1);
    void release();
    void cancel();
    void drag(engine::Vec2 from, engine::Vec2 to, int moves);
    static void key(engine::KeyCode code);

    // ---- what came out ----
    [[nodiscard]] std::vector<std::string> effectsPlayed() const;
    [[nodiscard]] std::vector<std::string> animationsPlayed() const;
    // JSON texts handed to the Java side, in order (only with the test JVM).
    [[nodiscard]] std::vector<std::string> messagesToJava() const;
    // How many messages of that name went to the Java side.
    [[nodiscard]] size_t messagesNamed(const std::string& name) const;
    // Texts of the trace's "log" events, and of the events of `kind` whose field is `field`.
    [[nodiscard]] std::vector<std::string> logLines() const;
    [[nodiscard]] std::vector<std::string> traced(const char* kind, const char* field) const;
    [[nodiscard]] const engine::MemoryTraceSink& trace() const { return m_trace; }
    // The status the game last asked the process to end with.
    [[nodiscard]] std::optional<int> exitStatus() const {
        return m_exitStatuses.empty() ? std::nullopt : std::optional<int>(m_exitStatuses.back());
    }

    // Every status the game asked the process to end with, in order.
    std::vector<int> m_exitStatuses;

    testing_support::TempDir m_data;
    engine::MemoryTraceSink m_trace;
    engine::ScopedTraceSink m_traceGuard{&m_trace};

private:
    void touch(engine::TouchPhase phase, engine::Vec2 point);

    engine::ScopedProcessEndHandler m_processEnd{
        [this](int status) { m_exitStatuses.push_back(status); }};
    engine::Vec2 m_finger;
    int m_elapsed = 0; // frames since the clock's action
};

} // namespace game::test

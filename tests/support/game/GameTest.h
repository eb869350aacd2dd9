#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Scene.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace game::test {

inline constexpr double kFrame = 1.0 / 30;

// The game on the real engine and the real asset pack, as a player's device would run it:
// a 960x640 view, a fresh settings folder per test, the recording audio back end, a memory
// trace, and a process end that is recorded instead of ending the test program.
// Time is ticked by hand at 30 frames a second; touches and keys go in through the director
// in view pixels, as the host delivers them.
class GameTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // ---- time ----
    static void tickFrames(int frames);
    static void tickSeconds(double seconds);
    // Ticks until `done` answers true (checked after every frame) or `maxSeconds` have passed;
    // answers whether it came true.
    static bool tickUntil(const std::function<bool()>& done, double maxSeconds);

    // ---- screens ----
    // Runs a new scene of screen T at once (entered and transition finished), as the first
    // scene; answers its layer.
    template <class T> T* startScene() {
        engine::Director::instance().runWithScene(T::createScene());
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
    // JSON texts handed to the Java side, in order.
    [[nodiscard]] std::vector<std::string> messagesToJava() const;
    // How many messages of that name went to the Java side.
    [[nodiscard]] size_t messagesNamed(const std::string& name) const;
    [[nodiscard]] const engine::MemoryTraceSink& trace() const { return m_trace; }
    [[nodiscard]] std::optional<int> exitStatus() const { return m_exitStatus; }
    [[nodiscard]] const std::string& dataFolder() const { return m_data.path(); }

    static engine::Node* mustFind(const std::string& nameOrPath);

    engine::MemoryTraceSink m_trace;

private:
    void touch(engine::TouchPhase phase, engine::Vec2 point);

    testing_support::TempDir m_data;
    engine::TraceSink* m_previousSink = nullptr;
    std::optional<int> m_exitStatus;
    engine::Vec2 m_finger;
    bool m_fingerDown = false;
};

} // namespace game::test

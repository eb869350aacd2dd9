#pragma once

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/ProcessEnd.h"
#include "engine/core/Value.h"
#include "engine/input/KeyCode.h"
#include "game/scenes/base/loadAd.h"
#include "support/engine/EngineTest.h"
#include "support/engine/TempDir.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Layer;
class Node;
class Scene;
class SettingsStore;
} // namespace engine

namespace game::test {

// The smallest screen of the base chain: a layer with nothing of its own, for testing what
// every screen inherits.
class BareScreen : public loadAd {
public:
    static BareScreen* create();

private:
    BareScreen() = default;
};

// One message the game handed to the Java side.
struct JavaMessage {
    std::string name;
    engine::Value params; // Null when the message has no "calling_method_params"
};

// The game's screens on the real engine, the real asset pack and a real settings store, with
// the director ticked by hand at 30 frames a second. Every test starts as a fresh installation:
// an empty store in a folder of its own, a silent audio engine that records its calls, the
// game's asset search paths, no textures cached, and a process end that is recorded instead of
// ending the test program.
class ScreenTest : public engine::test::EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows `layer` alone in a new scene, entered and transition finished.
    static engine::Scene* show(engine::Layer* layer);

    // The node at a path of child names joined by "/" under `root`; null when any is missing.
    [[nodiscard]] static engine::Node* nodeAt(engine::Node* root, std::string_view path);
    // The centre of the node's bounding box, in design points (world space).
    [[nodiscard]] static engine::Vec2 centreOf(const engine::Node* node);

    // A finger put down and lifted at once at a point in design points, delivered through the
    // director as the host delivers it (in view pixels).
    static void tapAt(engine::Vec2 designPoint);
    // A tap on the centre of the node's bounding box.
    static void tap(const engine::Node* node);
    static void touchDownAt(engine::Vec2 designPoint, int id = 1);
    static void touchUpAt(engine::Vec2 designPoint, int id = 1);
    // Presses and releases a key.
    static void pressKey(engine::KeyCode code);

    [[nodiscard]] static engine::SettingsStore& store();
    [[nodiscard]] static engine::RecordingAudioBackend& audio();

    // Every message handed to Java so far, in order (read from the trace).
    [[nodiscard]] std::vector<JavaMessage> javaMessages() const;
    // Names of the animations played on timelines of `file`, in order.
    [[nodiscard]] std::vector<std::string> animationsPlayed(std::string_view file) const;
    // Log lines written so far that are exactly `text`.
    [[nodiscard]] size_t logLines(std::string_view text) const;

    // Statuses the game asked the process to end with.
    std::vector<int> m_exitStatuses;

private:
    testing_support::TempDir m_dataFolder;
    engine::ScopedProcessEndHandler m_processEnd{
        [this](int status) { m_exitStatuses.push_back(status); }};
};

} // namespace game::test

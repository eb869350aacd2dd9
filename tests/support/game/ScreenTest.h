#pragma once

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/ProcessEnd.h"
#include "engine/core/Value.h"
#include "engine/input/KeyCode.h"
#include "game/scenes/base/loadAd.h"
#include "support/game/GameTest.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Layer;
class Node;
class Scene;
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

// The game's screens on the real engine, the real asset pack, a real settings store and (in
// programs with the test JVM) the Java side stand-in, with the director ticked by hand at 30
// frames a second. On top of GameTest's fresh installation: the game's 960 x 640 view, its
// asset search paths, no textures cached, a silent audio engine that records its calls, and a
// process end that is recorded instead of ending the test program.
class ScreenTest : public GameTest {
protected:
    void SetUp() override;

    // Shows `layer` alone in a new scene, entered and transition finished.
    static engine::Scene* show(engine::Layer* layer);

    // The node at a path of child names joined by "/" under `root`; null when any is missing.
    [[nodiscard]] static engine::Node* nodeAt(engine::Node* root, std::string_view path);

    // A tap on the centre of the node's bounding box.
    static void tap(const engine::Node* node);
    static void touchDownAt(engine::Vec2 designPoint, int id = 1);
    static void touchUpAt(engine::Vec2 designPoint, int id = 1);

    [[nodiscard]] static engine::RecordingAudioBackend& audio();

    // Every message handed to Java since the test began, in order (read from the trace).
    [[nodiscard]] std::vector<JavaMessage> javaMessages() const;
    // Names of the animations played on timelines of `file`, in order.
    [[nodiscard]] std::vector<std::string> animationsPlayed(std::string_view file) const;
    // Log lines written so far that are exactly `text`.
    [[nodiscard]] size_t logCount(std::string_view text) const;
};

} // namespace game::test

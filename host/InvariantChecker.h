#pragma once

#include <string>

namespace host {

// The invariants that hold between any two inputs and frames of a game that survives what is
// done to it. Each check answers "" when its invariant holds, else one line that names the
// invariant and what broke it. The checks only read; main thread only.
class InvariantChecker {
public:
    // Every listener registered at a node's scene-graph priority belongs to a node of a scene
    // still in play: the running scene, either scene of a scene change, or the scene a
    // replaceScene() waits to start. A listener on a node removed from its tree, or on a scene
    // that has gone but is kept alive, would answer input for a screen the player left.
    [[nodiscard]] static std::string listenersOnLiveScenes();
    // The stored settings are open on their file (not the in-memory store a failed open or a
    // close leaves). What they answer is the SettingsWitness's to check.
    [[nodiscard]] static std::string storeOpen();
    // Once every finger is off the screen, the director tracks no touch and no registered touch
    // listener still holds a claim on one.
    [[nodiscard]] static std::string noStuckFinger();

    // The checks above, the first that fails; the finger check only when `fingersUp`.
    [[nodiscard]] static std::string checkAll(bool fingersUp);
};

} // namespace host

#pragma once

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

namespace bench {

// The game on the real engine and the real asset pack for a benchmark, as the host starts it:
// the stored settings in a temporary folder, the 960x640 view, the frame interval and the asset
// search paths; the debug log silent and no trace sink (as on a phone). Main thread only.
class GameBench {
public:
    // Once, before any benchmark: the settings folder, the asset pack and the silent log.
    static void start();
    // Once, after the last benchmark: closes the store and removes its folder.
    static void finish();

    // As after launch, with the device prepared as start-up prepares it: no scene, no
    // listeners, no textures.
    static void prepare();
    // Everything a benchmark left running goes (scenes, actions, the release pool).
    static void tearDown();

    static void tickSeconds(double seconds);
    // Restarts every particle system under `node` that has stopped emitting.
    static void keepParticlesEmitting(engine::Node* node);
    // The view point (pixels, top-left origin) at the centre of the node's bounding box; the
    // view's centre for none.
    static engine::Vec2 viewCentreOf(const engine::Node* node);
};

} // namespace bench

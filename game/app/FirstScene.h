#pragma once

namespace engine {
class Scene;
}

// The scene start-up creates before it writes the launch flags and runs once they are written.
// This is where the splash screen is built: until it exists, an empty scene stands in for it.
// Returns an autoreleased scene, or null when building it failed.
engine::Scene* createFirstScene();

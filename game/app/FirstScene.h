#pragma once

namespace engine {
class Scene;
}

// The scene start-up creates before it writes the launch flags and runs once they are written.
// It is the splash screen.
// Returns an autoreleased scene, or null when building it failed.
engine::Scene* createFirstScene();

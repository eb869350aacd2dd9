#pragma once

#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"

namespace host {

// Sees the input the host hands the game, as it is handed over and before the director may
// drop it (a replay of it meets the same drops): the fingers' calls in design points, keys,
// trips to the background and back, and every frame ticked. Main thread only.
class InputObserver {
public:
    virtual ~InputObserver() = default;
    virtual void pressed(int touchId, engine::Vec2 point) = 0;
    virtual void moved(int touchId, engine::Vec2 point) = 0;
    virtual void released(int touchId) = 0;
    virtual void keyed(engine::KeyCode code) = 0;
    virtual void wentToBackground() = 0;
    virtual void cameToForeground() = 0;
    virtual void ticked() = 0;
};

} // namespace host

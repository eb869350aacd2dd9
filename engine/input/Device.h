#pragma once

namespace engine {

// The device's sensors as the game sees them. The host decides whether acceleration events
// are delivered; the game only switches the accelerometer on or off.
class Device {
public:
    static void setAccelerometerEnabled(bool enabled);
    [[nodiscard]] static bool isAccelerometerEnabled();
};

} // namespace engine

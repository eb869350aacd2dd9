/*
 * Keeps one process-wide accelerometer switch, off at start, that the setter writes and the getter
 * reads.
 */
#include "engine/input/Device.h"

namespace engine {

namespace {
bool g_accelerometerEnabled = false;
}

void Device::setAccelerometerEnabled(bool enabled) {
    g_accelerometerEnabled = enabled;
}

bool Device::isAccelerometerEnabled() {
    return g_accelerometerEnabled;
}

} // namespace engine

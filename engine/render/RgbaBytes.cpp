#include "engine/render/RgbaBytes.h"

#include <bit>
#include <cstring>

namespace engine {

void copyAsRgbaBytes(const Image& frame, uint8_t* out) {
    const size_t bytes = frame.rgba.size();
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, frame.rgba.data(), bytes);
    } else {
        for (size_t i = 0; i + 3 < bytes; i += 4) {
            out[i] = frame.rgba[i + 3];
            out[i + 1] = frame.rgba[i + 2];
            out[i + 2] = frame.rgba[i + 1];
            out[i + 3] = frame.rgba[i];
        }
    }
}

} // namespace engine

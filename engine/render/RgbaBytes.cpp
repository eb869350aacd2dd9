/*
 * Turns the renderer's 32-bit pixels into R, G, B, A bytes for a whole frame, chosen rectangles or
 * one pixel, all through one run copier that settles byte order at compile time.
 */
#include "engine/render/RgbaBytes.h"

#include <bit>
#include <cstring>

namespace engine {

namespace {

// `bytes` bytes of the renderer's pixels from `from` as R, G, B, A bytes into `to`.
void copyRun(const uint8_t* from, uint8_t* to, size_t bytes) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(to, from, bytes);
    } else {
        // Reverses each pixel's four bytes, so `from` and `to` must not overlap: to[i] is written
        // before from[i] is read.
        for (size_t i = 0; i + 3 < bytes; i += 4) {
            to[i] = from[i + 3];
            to[i + 1] = from[i + 2];
            to[i + 2] = from[i + 1];
            to[i + 3] = from[i];
        }
    }
}

} // namespace

void copyAsRgbaBytes(const Image& frame, uint8_t* out) {
    copyRun(frame.rgba.data(), out, frame.rgba.size());
}

void copyAsRgbaBytes(const Image& frame, const std::vector<SoftwareRenderer::PixelRect>& rects,
                     uint8_t* out) {
    const size_t stride = static_cast<size_t>(frame.width) * 4;
    for (const SoftwareRenderer::PixelRect& rect : rects) {
        const size_t bytes = static_cast<size_t>(rect.width) * 4;
        for (int y = rect.y; y < rect.y + rect.height; ++y) {
            // The same offset serves both sides, so `out` keeps the full frame's layout: width 10,
            // x 2, y 3 gives 3 * 40 + 8 = 128.
            const size_t at = static_cast<size_t>(y) * stride + static_cast<size_t>(rect.x) * 4;
            copyRun(frame.rgba.data() + at, out + at, bytes);
        }
    }
}

uint32_t rgbaWordAt(const Image& frame, size_t index) {
    uint8_t bytes[4];
    copyRun(&frame.rgba[index * 4], bytes, 4);
    uint32_t word = 0;
    // The word's value follows the processor: bytes 1, 2, 3, 4 read 0x04030201 on little-endian.
    std::memcpy(&word, bytes, 4);
    return word;
}

} // namespace engine

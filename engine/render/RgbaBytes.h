#pragma once

#include "engine/content/PngImage.h"

#include <cstdint>

namespace engine {

// Copies a frame the renderer drew into `out` as premultiplied R, G, B, A bytes, row by row
// from the top: what an Android Bitmap of ARGB_8888 takes through copyPixelsFromBuffer. The
// renderer's pixels are 32-bit words of pixman's a8b8g8r8, whose bytes are R, G, B, A in memory
// on a little-endian processor (every phone's) and the reverse on a big-endian one. `out` holds
// width * height * 4 bytes.
void copyAsRgbaBytes(const Image& frame, uint8_t* out);

} // namespace engine

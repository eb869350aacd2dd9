#pragma once

#include "engine/content/PngImage.h"
#include "engine/render/SoftwareRenderer.h"

#include <cstdint>
#include <vector>

namespace engine {

// Copies a frame the renderer drew into `out` as premultiplied R, G, B, A bytes, row by row
// from the top: what an Android Bitmap of ARGB_8888 takes through copyPixelsFromBuffer. The
// renderer's pixels are 32-bit words of pixman's a8b8g8r8, whose bytes are R, G, B, A in memory
// on a little-endian processor (every phone's) and the reverse on a big-endian one. `out` holds
// width * height * 4 bytes.
void copyAsRgbaBytes(const Image& frame, uint8_t* out);

// The same for the pixels of `rects` alone (each within the frame), the rest of `out` left as
// it is.
void copyAsRgbaBytes(const Image& frame, const std::vector<SoftwareRenderer::PixelRect>& rects,
                     uint8_t* out);

// The pixel `index` (counted row by row from the top) of `frame` as the word its R, G, B, A
// bytes make in memory.
uint32_t rgbaWordAt(const Image& frame, size_t index);

} // namespace engine

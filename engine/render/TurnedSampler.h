#pragma once

#include "engine/render/PixmanSupport.h"

#include <cstdint>

namespace engine::render {

// A picture resampled bilinearly through any affine map (turned, scaled, mirrored) with nothing
// past its edges, giving the very pixels pixman's bilinear filter gives with PIXMAN_REPEAT_NONE:
// the same sample points (its 16.16 fixed point, stepped pixel by pixel), the same weights
// (128ths of a texel) and the same truncation. pixman takes such a map through its generic
// fetch-then-combine path, about 8 ns a pixel here; this loop reads the two texel pairs of a
// sample at once and weighs the four channels together (SSE2 where there is one), a third of
// that. The result is premultiplied a8r8g8b8, to be composited onward by pixman.
class TurnedSampler {
public:
    // `texels`: the picture's premultiplied pixels, `width` x `height`, rows of `width`.
    TurnedSampler(const uint32_t* texels, int width, int height)
        : m_texels(texels), m_width(width), m_height(height) {}

    // `out` (outWidth x outHeight, rows of outWidth) filled with the picture sampled through
    // `pixelToTexel`, which maps out's pixels (counted from its top-left corner) to texels.
    // False, with `out` untouched, for a map that is not affine (pixman's own path then draws
    // it) or whose steps across the output do not fit pixman's fixed point.
    bool sample(const pixman_transform_t& pixelToTexel, uint32_t* out, int outWidth,
                int outHeight) const;

private:
    void sampleRow(int64_t x, int64_t y, int64_t stepX, int64_t stepY, uint32_t* out,
                   int count) const;
    [[nodiscard]] uint32_t atEdge(int x1, int y1, int distX, int distY) const;

    const uint32_t* m_texels;
    int m_width;
    int m_height;
};

} // namespace engine::render

#pragma once

#include "engine/render/PixmanSupport.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace engine::render {

// Soft round dots (the particles), each pre-drawn once as a coverage mask of its size and of
// where its centre falls within a pixel, and blended in its colour through that mask: a dot of a
// size seen before costs one small composite, however many particles share it.
//
// Radii are taken in steps of 1/4 pixel and the centre's place within its pixel in steps of 1/4,
// so that a particle that grows or drifts by a hair finds its mask again; what is drawn from a
// mask found here is exactly what the same mask made afresh draws. Masks unused for a while are
// dropped, and the whole set is held under a byte budget. Main thread only.
class DotImageCache {
public:
    struct Dot {
        pixman_image_t* mask = nullptr; // a8 coverage, null when there is nothing to draw
        PixelBox box;                   // where the mask lands on the output, not clipped
    };

    // How much of a dot covers a point at `distance` (0 at its centre, 1 at its rim): solid in
    // its inner half (by area), fading to nothing at the rim.
    static double coverage(double distance);

    // The mask of a dot centred at `centre` (output pixels) with radii of `radiusX` x `radiusY`
    // pixels, valid until the next startFrame() when kept(), else until the next find(). Radii
    // must be finite and positive.
    Dot find(std::array<double, 2> centre, double radiusX, double radiusY);
    static bool kept(double radiusX, double radiusY) {
        return radiusX <= kLargestKeptRadius && radiusY <= kLargestKeptRadius;
    }

    // A new frame: every kSweepFrames frames, masks unused for kKeptFrames frames go, and all
    // those the last frame did not use when the set is over its budget.
    void startFrame();

    // A source of one straight colour (0..255, alpha last) to blend a dot in, valid until the
    // next call: one repeating pixel, rewritten, which pixman takes for a solid colour, so that
    // no image is made for every dot.
    pixman_image_t* colour(const std::array<uint32_t, 4>& straight);

    [[nodiscard]] size_t maskCount() const { return m_masks.size(); }
    [[nodiscard]] size_t bytes() const { return m_bytes; }

    static constexpr int kRadiusSteps = 4; // per pixel
    static constexpr int kOffsetSteps = 4; // per pixel
    // Dots wider than this are drawn from a mask made for them alone, never kept.
    static constexpr double kLargestKeptRadius = 96;
    static constexpr size_t kBudgetBytes = size_t{4} << 20;
    static constexpr uint64_t kKeptFrames = 90;
    static constexpr uint64_t kSweepFrames = 30;

private:
    struct Mask {
        PixmanImage image;
        int originX = 0; // the mask's first column and row, from the centre's pixel
        int originY = 0;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
    };
    struct Key {
        int radiusX, radiusY, offsetX, offsetY; // in steps
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };

    static Mask draw(const Key& key);

    std::unordered_map<Key, Mask, KeyHash> m_masks;
    Mask m_unkept; // the last dot too large to keep
    uint32_t m_colourPixel = 0;
    PixmanImage m_colour;
    size_t m_bytes = 0;
    uint64_t m_frame = 0;
};

} // namespace engine::render

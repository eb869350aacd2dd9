#pragma once

#include "engine/content/PngImage.h"
#include "engine/render/PixmanSupport.h"

#include <array>
#include <cstdint>
#include <vector>

namespace engine::render {

// One thing a frame draws, with every input that decides its pixels: two equal items draw the
// same pixels, and an item touches no pixel outside its bounds.
struct DrawItem {
    enum class Kind : uint8_t { Picture, Dot, Veil };
    Kind kind = Kind::Picture;
    PixelBox bounds; // within the output

    // A picture: the texture store's entry and the serial of its decoded pixels, drawn through
    // nodeToPixel over the content rectangle, showing its part `local`.
    const void* picture = nullptr;
    uint64_t serial = 0;
    Affine nodeToPixel;
    Size content;
    Rect local;
    bool flippedX = false;
    uint32_t opacity = 255; // a picture's, or the veil's darkness

    // A dot: its centre and radii in pixels and its straight colour (0..255, alpha last).
    std::array<double, 2> centre{};
    double radiusX = 0, radiusY = 0;
    std::array<uint32_t, 4> colour{};
    // The dot's kept mask and where it lands, found when the frame was collected (not part of
    // what the item is: the same dot finds the same mask); null for a mask not kept.
    pixman_image_t* mask = nullptr;
    PixelBox maskBox;

    [[nodiscard]] bool sameAs(const DrawItem& o) const;
};

// What changed between two frames drawn into the same pixels. The renderer remembers what it drew
// last, and where; when the next frame goes into the same pixels, only the places where the two
// lists of items differ are drawn again: an unchanged screen costs nothing, a moving hand or a
// few particles only their boxes.
//
// The pixels are taken to be what was drawn into them last when they are the same buffer of the
// same size and a spread of them still holds what the renderer left there; a frame that did not
// keep them (another image, resized, written over, an image fresh from the allocator, never
// opaque as every drawn frame is) is drawn whole. Main thread only.
class FrameDamage {
public:
    // Whether `target` still holds the last frame remembered; if so `damage` (initialised by the
    // caller) receives the pixels where `items` draw otherwise than that frame's items.
    bool since(const std::vector<DrawItem>& items, const Image& target, pixman_region32_t* damage);
    // Takes `items` (leaving the previous list in their place, for reuse) as what `target` now
    // holds.
    void remember(std::vector<DrawItem>& items, const Image& target);
    void forget() { m_valid = false; }
    // After since() answered true: whether `box` (within the output) lies wholly inside the
    // damage, partly, or outside it.
    [[nodiscard]] pixman_region_overlap_t overlap(const PixelBox& box) const;
    // After since(): how many leading items are the same as the last frame's.
    [[nodiscard]] size_t unchangedStart() const { return m_unchanged; }

private:
    static constexpr size_t kSamples = 32;
    static constexpr int kCell = 8;
    [[nodiscard]] std::array<uint32_t, kSamples> samplesOf(const Image& target) const;

    std::vector<DrawItem> m_items;
    std::vector<uint8_t> m_cells; // this frame's grid, reused
    int m_columns = 0;
    std::vector<pixman_box32_t> m_runs; // and its runs
    const uint8_t* m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::array<uint32_t, kSamples> m_samples{};
    bool m_valid = false;
    size_t m_unchanged = 0;
};

} // namespace engine::render

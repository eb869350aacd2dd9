#pragma once

#include "engine/content/PngImage.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/PixmanSupport.h"

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace engine::render {

// The still part of a frame kept drawn: the black start and the leading items that stayed the
// same (a scene's background and whatever lies still on it, under what moves), composited once
// into pixels of the frame's size. Where a frame draws again, it starts from a copy of these
// pixels rather than compositing every still picture beneath what moved: particles flying over
// a scene cost the copy of their boxes and the dots themselves.
//
// The layer is made again when what it holds is no longer the start of the frame's items, or
// when a longer start has stayed the same through the last kSettleFrames frames. Main thread
// only.
class StillLayer {
public:
    using DrawInto = std::function<void(pixman_image_t*, const DrawItem&)>;

    // How many leading items of `items` the layer holds for an output of `width` x `height`,
    // after making it again if it should be: `unchanged` leading items are the same as last
    // frame's. 0 when it holds none (then nothing is kept).
    size_t prepare(const std::vector<DrawItem>& items, size_t unchanged, int width, int height,
                   const DrawInto& draw);

    // The layer's pixels of `rects` into `pixels` (a frame of the layer's size).
    void copyTo(uint8_t* pixels, const pixman_box32_t* rects, int count) const;

    void forget();

private:
    void make(const std::vector<DrawItem>& items, size_t count, int width, int height,
              const DrawInto& draw);
    [[nodiscard]] bool holdsStartOf(const std::vector<DrawItem>& items) const;

    Image m_pixels;
    PixmanImage m_image;
    std::vector<DrawItem> m_items; // what it holds
    static constexpr size_t kSettleFrames = 15;
    std::array<size_t, kSettleFrames> m_recent{}; // the unchanged starts of the last frames
    size_t m_frames = 0;
};

} // namespace engine::render

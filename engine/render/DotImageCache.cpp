/*
 * Turns a dot's centre and radii into a coverage mask and the output box it lands in. find()
 * rounds them to a key in quarter-pixel steps, then takes the mask from the map or has draw()
 * rasterise it from the key alone, so equal keys give equal masks. Each find() stamps the mask
 * with the frame counter that startFrame() advances, and startFrame() evicts by that stamp.
 */
#include "engine/render/DotImageCache.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

double DotImageCache::coverage(double distance) {
    // Reaches 1 where the squared distance is 0.5, about 0.71 of the radius; at 0.9 it gives 2 *
    // 0.19 = 0.38.
    return std::clamp(2.0 * (1.0 - distance * distance), 0.0, 1.0);
}

size_t DotImageCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = static_cast<uint32_t>(k.radiusX);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.radiusY);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.offsetX);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(k.offsetY);
    // Multiplying pushes differences towards the high bits; the shift folds them back into the low
    // ones.
    return static_cast<size_t>(h ^ (h >> 29));
}

DotImageCache::Mask DotImageCache::draw(const Key& key) {
    const double radiusX = static_cast<double>(key.radiusX) / kRadiusSteps;
    const double radiusY = static_cast<double>(key.radiusY) / kRadiusSteps;
    const double centreX = static_cast<double>(key.offsetX) / kOffsetSteps;
    const double centreY = static_cast<double>(key.offsetY) / kOffsetSteps;
    Mask mask;
    // Floor and ceil make the box enclose the whole dot: radius 1.5 at offset 0.25 spans -1.25 to
    // 1.75, so the origin is -2 and the width 4.
    mask.originX = static_cast<int>(std::floor(centreX - radiusX));
    mask.originY = static_cast<int>(std::floor(centreY - radiusY));
    const int width = static_cast<int>(std::ceil(centreX + radiusX)) - mask.originX;
    const int height = static_cast<int>(std::ceil(centreY + radiusY)) - mask.originY;
    mask.image.reset(pixman_image_create_bits(PIXMAN_a8, width, height, nullptr, 0));
    if (!mask.image) {
        return mask;
    }
    auto* bytes = reinterpret_cast<uint8_t*>(pixman_image_get_data(mask.image.get()));
    // Pixman pads rows to whole 32-bit words, so the stride can exceed the width.
    const int stride = pixman_image_get_stride(mask.image.get());
    // Each pixel takes the coverage at its centre.
    for (int y = 0; y < height; ++y) {
        const double dy = (mask.originY + y + 0.5 - centreY) / radiusY;
        for (int x = 0; x < width; ++x) {
            const double dx = (mask.originX + x + 0.5 - centreX) / radiusX;
            bytes[static_cast<size_t>(y) * stride + x] =
                static_cast<uint8_t>(std::lround(coverage(std::sqrt(dx * dx + dy * dy)) * 255.0));
        }
    }
    mask.bytes = static_cast<size_t>(stride) * height;
    return mask;
}

DotImageCache::Dot DotImageCache::find(std::array<double, 2> centre, double radiusX,
                                       double radiusY) {
    // At least one step, since draw() divides by the radius: 0.05 becomes a quarter pixel.
    const auto steps = [](double v, int per) {
        return static_cast<int>(std::clamp(std::lround(v * per), 1L, 1L << 20));
    };
    // The centre's pixel and the quarter of it the centre is nearest.
    double pixelX = std::floor(centre[0]);
    double pixelY = std::floor(centre[1]);
    int offsetX = static_cast<int>(std::lround((centre[0] - pixelX) * kOffsetSteps));
    int offsetY = static_cast<int>(std::lround((centre[1] - pixelY) * kOffsetSteps));
    // Rounding can reach the next pixel: 10.9 gives offset 4, which becomes offset 0 in pixel 11.
    if (offsetX == kOffsetSteps) {
        offsetX = 0;
        pixelX += 1;
    }
    if (offsetY == kOffsetSteps) {
        offsetY = 0;
        pixelY += 1;
    }
    const Key key{steps(radiusX, kRadiusSteps), steps(radiusY, kRadiusSteps), offsetX, offsetY};
    Mask* mask = nullptr;
    if (!kept(radiusX, radiusY)) {
        m_unkept = draw(key);
        mask = &m_unkept;
    } else if (auto it = m_masks.find(key); it != m_masks.end()) {
        mask = &it->second;
    } else {
        // A failed draw is not stored, so a later find() tries again.
        Mask drawn = draw(key);
        if (!drawn.image) {
            return {};
        }
        m_bytes += drawn.bytes;
        // Map elements stay put when the table grows, so masks handed out earlier this frame
        // remain valid.
        mask = &m_masks.emplace(key, std::move(drawn)).first->second;
    }
    if (!mask->image) {
        return {};
    }
    mask->lastFrame = m_frame;
    // Far off the output the box is only clipped away; held so that it never overflows.
    constexpr double kFar = 1 << 24;
    // Clamped before the cast, because converting an out-of-range double to int is undefined.
    const int x0 = static_cast<int>(std::clamp(pixelX, -kFar, kFar)) + mask->originX;
    const int y0 = static_cast<int>(std::clamp(pixelY, -kFar, kFar)) + mask->originY;
    return {mask->image.get(),
            {x0, y0, x0 + pixman_image_get_width(mask->image.get()),
             y0 + pixman_image_get_height(mask->image.get())}};
}

pixman_image_t* DotImageCache::colour(const std::array<uint32_t, 4>& straight) {
    if (!m_colour) {
        // The image reads m_colourPixel in place, so rewriting that member recolours it.
        m_colour.reset(pixman_image_create_bits(kPixelFormat, 1, 1, &m_colourPixel, 4));
        if (!m_colour) {
            return nullptr;
        }
        pixman_image_set_repeat(m_colour.get(), PIXMAN_REPEAT_NORMAL);
    }
    const uint32_t alpha = straight[3];
    // Premultiplies, rounding to nearest: 200 at alpha 128 gives 100.
    const auto times = [alpha](uint32_t c) { return (c * alpha + 127) / 255; };
    // Red and blue swapped, as kPixelFormat has them.
    m_colourPixel =
        alpha << 24 | times(straight[2]) << 16 | times(straight[1]) << 8 | times(straight[0]);
    return m_colour.get();
}

void DotImageCache::startFrame() {
    ++m_frame;
    m_unkept = {};
    const bool over = m_bytes > kBudgetBytes;
    if (!over && m_frame % kSweepFrames != 0) {
        return;
    }
    std::erase_if(m_masks, [this, over](const auto& item) {
        const uint64_t last = item.second.lastFrame;
        // The counter has already advanced, so last + 1 == m_frame means used in the previous
        // frame; those masks stay even over budget. A mask last used in frame 10 outlives the
        // sweep at 90 and goes at 120.
        const bool drop = last + kKeptFrames < m_frame || (over && last + 1 < m_frame);
        if (drop) {
            // Keeps m_bytes equal to the sum over the stored masks, matching the addition in
            // find().
            m_bytes -= item.second.bytes;
        }
        return drop;
    });
}

} // namespace engine::render

#include "engine/render/StillLayer.h"

#include <algorithm>
#include <cstring>

namespace engine::render {

bool StillLayer::holdsStartOf(const std::vector<DrawItem>& items) const {
    if (m_items.empty() || m_items.size() > items.size()) {
        return false;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].sameAs(items[i])) {
            return false;
        }
    }
    return true;
}

size_t StillLayer::prepare(const std::vector<DrawItem>& items, size_t unchanged, int width,
                           int height, const DrawInto& draw) {
    const bool sized = m_image && m_pixels.width == width && m_pixels.height == height;
    const bool held = sized && holdsStartOf(items);
    // The start that has stayed the same through the last kSettleFrames frames is worth making
    // a layer of: a part that stops and starts (a hint hand) then stays above the layer rather
    // than having it made over and over, each time at the cost of a whole frame.
    m_recent[m_frames++ % kSettleFrames] = unchanged;
    size_t settled = 0;
    if (m_frames >= kSettleFrames) {
        settled = *std::min_element(m_recent.begin(), m_recent.end());
    }
    if (settled > 0 && (!held || settled > m_items.size())) {
        make(items, settled, width, height, draw);
        return m_items.size();
    }
    if (!held) {
        m_items.clear();
        return 0;
    }
    return m_items.size();
}

void StillLayer::make(const std::vector<DrawItem>& items, size_t count, int width, int height,
                      const DrawInto& draw) {
    m_pixels.width = width;
    m_pixels.height = height;
    m_pixels.rgba.resize(static_cast<size_t>(width) * height * 4);
    m_image.reset(pixman_image_create_bits(
        kPixelFormat, width, height, reinterpret_cast<uint32_t*>(m_pixels.rgba.data()), width * 4));
    m_items.clear();
    if (!m_image) {
        return;
    }
    pixman_fill(reinterpret_cast<uint32_t*>(m_pixels.rgba.data()), width, 32, 0, 0, width, height,
                0xFF000000u);
    m_items.assign(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(count));
    for (const DrawItem& item : m_items) {
        draw(m_image.get(), item);
    }
}

void StillLayer::copyTo(uint8_t* pixels, const pixman_box32_t* rects, int count) const {
    const size_t stride = static_cast<size_t>(m_pixels.width) * 4;
    for (int i = 0; i < count; ++i) {
        const pixman_box32_t& r = rects[i];
        const size_t bytes = static_cast<size_t>(r.x2 - r.x1) * 4;
        for (int y = r.y1; y < r.y2; ++y) {
            const size_t at = y * stride + static_cast<size_t>(r.x1) * 4;
            std::memcpy(pixels + at, m_pixels.rgba.data() + at, bytes);
        }
    }
}

void StillLayer::forget() {
    m_image.reset();
    m_items.clear();
    m_pixels = {};
}

} // namespace engine::render

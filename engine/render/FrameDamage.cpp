#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cstring>

namespace engine::render {

bool DrawItem::sameAs(const DrawItem& o) const {
    if (kind != o.kind || bounds != o.bounds || opacity != o.opacity) {
        return false;
    }
    switch (kind) {
    case Kind::Picture:
        return picture == o.picture && serial == o.serial && nodeToPixel == o.nodeToPixel &&
               content == o.content && local == o.local && flippedX == o.flippedX;
    case Kind::Dot:
        return centre == o.centre && radiusX == o.radiusX && radiusY == o.radiusY &&
               colour == o.colour;
    case Kind::Veil:
        return true;
    }
    return false;
}

std::array<uint32_t, FrameDamage::kSamples> FrameDamage::samplesOf(const Image& target) const {
    std::array<uint32_t, kSamples> out{};
    const size_t pixels = target.rgba.size() / 4;
    for (size_t i = 0; i < kSamples && pixels > 0; ++i) {
        // Spread over the whole frame, a prime step apart so that no row pattern hides them.
        const size_t at = (i * 7919 + i * pixels / kSamples) % pixels;
        std::memcpy(&out[i], &target.rgba[at * 4], 4);
    }
    return out;
}

bool FrameDamage::since(const std::vector<DrawItem>& items, const Image& target,
                        pixman_region32_t* damage) const {
    if (!m_valid || target.rgba.data() != m_pixels || target.width != m_width ||
        target.height != m_height || samplesOf(target) != m_samples) {
        return false;
    }
    // Boxes are widened to a grid of kCell pixels: many small boxes (particles) then merge into
    // a few bands of a few runs, and every picture redrawn under them costs one composite a run
    // rather than one a box.
    const auto add = [damage, &target](const PixelBox& box) {
        if (box.empty()) {
            return;
        }
        const int x0 = box.x0 / kCell * kCell;
        const int y0 = box.y0 / kCell * kCell;
        const int x1 = std::min((box.x1 + kCell - 1) / kCell * kCell, target.width);
        const int y1 = std::min((box.y1 + kCell - 1) / kCell * kCell, target.height);
        pixman_region32_union_rect(damage, damage, x0, y0, static_cast<unsigned>(x1 - x0),
                                   static_cast<unsigned>(y1 - y0));
    };
    const size_t common = std::min(items.size(), m_items.size());
    for (size_t i = 0; i < common; ++i) {
        if (!items[i].sameAs(m_items[i])) {
            add(items[i].bounds);
            add(m_items[i].bounds);
        }
    }
    for (size_t i = common; i < items.size(); ++i) {
        add(items[i].bounds);
    }
    for (size_t i = common; i < m_items.size(); ++i) {
        add(m_items[i].bounds);
    }
    return true;
}

void FrameDamage::remember(std::vector<DrawItem>& items, const Image& target) {
    m_items.swap(items);
    m_pixels = target.rgba.data();
    m_width = target.width;
    m_height = target.height;
    m_samples = samplesOf(target);
    m_valid = true;
}

} // namespace engine::render

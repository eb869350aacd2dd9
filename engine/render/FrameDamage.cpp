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
                        pixman_region32_t* damage) {
    m_unchanged = 0;
    if (!m_valid || target.rgba.data() != m_pixels || target.width != m_width ||
        target.height != m_height || samplesOf(target) != m_samples) {
        return false;
    }
    // What differs is marked on a grid of kCell pixels and handed to pixman as runs of cells a
    // row: many small boxes (particles) make a few bands of a few runs, so every picture drawn
    // again under them costs one composite a run rather than one a box, and the region is built
    // in one pass rather than a union a box.
    const int columns = (target.width + kCell - 1) / kCell;
    const int rows = (target.height + kCell - 1) / kCell;
    m_cells.assign(static_cast<size_t>(columns) * rows, 0);
    m_columns = columns;
    const auto mark = [&](const PixelBox& box) {
        if (box.empty()) {
            return;
        }
        for (int y = box.y0 / kCell; y <= (box.y1 - 1) / kCell; ++y) {
            std::fill_n(&m_cells[static_cast<size_t>(y) * columns + box.x0 / kCell],
                        (box.x1 - 1) / kCell - box.x0 / kCell + 1, uint8_t{1});
        }
    };
    const size_t common = std::min(items.size(), m_items.size());
    m_unchanged = common;
    for (size_t i = 0; i < common; ++i) {
        if (!items[i].sameAs(m_items[i])) {
            m_unchanged = std::min(m_unchanged, i);
            mark(items[i].bounds);
            mark(m_items[i].bounds);
        }
    }
    for (size_t i = common; i < items.size(); ++i) {
        mark(items[i].bounds);
    }
    for (size_t i = common; i < m_items.size(); ++i) {
        mark(m_items[i].bounds);
    }
    m_runs.clear();
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = &m_cells[static_cast<size_t>(y) * columns];
        for (int x = 0; x < columns;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < columns && row[x]) {
                ++x;
            }
            m_runs.push_back({start * kCell, y * kCell, std::min(x * kCell, target.width),
                              std::min((y + 1) * kCell, target.height)});
        }
    }
    pixman_region32_fini(damage);
    pixman_region32_init_rects(damage, m_runs.data(), static_cast<int>(m_runs.size()));
    return true;
}

pixman_region_overlap_t FrameDamage::overlap(const PixelBox& box) const {
    if (box.empty()) {
        return PIXMAN_REGION_OUT;
    }
    // The damage is whole cells (cut by the output's edge), so the cells under the box tell.
    size_t marked = 0;
    size_t cells = 0;
    for (int y = box.y0 / kCell; y <= (box.y1 - 1) / kCell; ++y) {
        const uint8_t* row = &m_cells[static_cast<size_t>(y) * m_columns];
        for (int x = box.x0 / kCell; x <= (box.x1 - 1) / kCell; ++x) {
            marked += row[x];
            ++cells;
        }
    }
    return marked == 0 ? PIXMAN_REGION_OUT
                       : (marked == cells ? PIXMAN_REGION_IN : PIXMAN_REGION_PART);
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

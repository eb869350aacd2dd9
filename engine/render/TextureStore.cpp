/*
 * Turns textures into premultiplied pixel buffers that pixman can read, and keeps the byte
 * accounts of those buffers and of the resampled copies made from them. A lookup through find()
 * decodes on a miss and remembers a failure as an entry without an image. startFrame() advances
 * the frame counter that placements are aged by, then drops what has expired. Both totals must
 * follow the entries exactly, so an entry leaves the map through erase(), which gives back its
 * bytes.
 */
#include "engine/render/TextureStore.h"

#include "engine/content/PngImage.h"
#include "engine/core/Log.h"
#include "engine/scene/Texture2D.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>

namespace engine::render {

namespace {

// Rounds to nearest: a channel of 200 at alpha 128 gives (25600 + 127) / 255 = 100. No result
// exceeds alpha, so the channels cannot spill into each other when packed.
inline uint32_t premultiply(uint32_t straight) {
    const uint32_t alpha = straight >> 24;
    if (alpha == 255) {
        return straight;
    }
    const auto times = [alpha](uint32_t c) { return (c * alpha + 127) / 255; };
    return times(straight & 0xFFu) | times((straight >> 8) & 0xFFu) << 8 |
           times((straight >> 16) & 0xFFu) << 16 | alpha << 24;
}

double mebibytes(size_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

} // namespace

// The result points into the map, so it stays valid when other textures are added but not once its
// own entry is erased.
TextureStore::Entry* TextureStore::find(Texture2D* texture) {
    auto it = m_entries.find(texture);
    if (it != m_entries.end() && it->second.texture.get() == texture) {
        // A failed entry is found here too, so its file is not read again nor its error repeated
        // while the texture lives.
        return it->second.image ? &it->second : nullptr;
    }
    if (it != m_entries.end()) {
        erase(it);
    }
    Entry& entry = m_entries[texture];
    entry.texture = texture;
    entry.serial = ++m_serial;
    try {
        if (!decodeInto(entry, texture)) {
            entry.pixels = {};
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        logError("renderer: %s: no memory for its pixels; drawn as missing",
                 texture->getPath().c_str());
        entry.pixels = {};
        entry.image.reset();
        return nullptr;
    }
    // Counted only on success; erase() likewise subtracts nothing for an entry without an image.
    m_held += entry.pixels.size();
    return &entry;
}

bool TextureStore::decodeInto(Entry& entry, Texture2D* texture) {
    // A picture that cannot be read or decoded has been named by the reader, once.
    const std::string& path = texture->getPath();
    const std::optional<Size> size = readPngSize(path);
    if (!size) {
        return false;
    }
    const size_t bytes = static_cast<size_t>(size->width) * static_cast<size_t>(size->height) * 4;
    // The min keeps the unsigned subtraction from wrapping if more than the budget is ever held.
    if (bytes > m_budget - std::min(m_held, m_budget)) {
        logError("renderer: %s: its %d x %d pixels (%.1f MiB decoded) do not fit the pictures' "
                 "budget of %.0f MiB, %.1f MiB of it in use; drawn as missing",
                 path.c_str(), static_cast<int>(size->width), static_cast<int>(size->height),
                 mebibytes(bytes), mebibytes(m_budget), mebibytes(m_held));
        return false;
    }
    std::optional<Image> image = decodePng(path);
    // The budget was checked against the header's size, so a decoded buffer of another size is
    // refused.
    if (!image || image->width <= 0 || image->height <= 0 ||
        image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4 ||
        image->rgba.size() != bytes) {
        return false;
    }
    entry.width = image->width;
    entry.height = image->height;
    entry.pixels = std::move(image->rgba);
    // Stays 0xFF000000 only if every texel has alpha 255; one lower alpha clears a top bit for
    // good.
    uint32_t alphaAll = 0xFF000000u;
    for (size_t i = 0; i < entry.pixels.size(); i += 4) {
        uint32_t texel;
        std::memcpy(&texel, &entry.pixels[i], 4);
        texel = premultiply(texel);
        std::memcpy(&entry.pixels[i], &texel, 4);
        alphaAll &= texel;
    }
    entry.opaque = alphaAll == 0xFF000000u;
    // The image reads entry.pixels in place, so that buffer must not be reallocated while the
    // image lives.
    entry.image.reset(pixman_image_create_bits(kPixelFormat, entry.width, entry.height,
                                               reinterpret_cast<uint32_t*>(entry.pixels.data()),
                                               entry.width * 4));
    if (!entry.image) {
        logError("renderer: %s: no memory for its pixels; drawn as missing", path.c_str());
        return false;
    }
    // Samples past the edge take the edge's texels, so an edge is never blended with the
    // transparency beyond it; where the picture ends is the caller's clip.
    pixman_image_set_repeat(entry.image.get(), PIXMAN_REPEAT_PAD);
    return true;
}

void TextureStore::erase(std::unordered_map<const Texture2D*, Entry>::iterator it) {
    m_held -= std::min(m_held, it->second.image ? it->second.pixels.size() : size_t{0});
    for (const Placement& placement : it->second.placements) {
        m_copyBytes -= std::min(m_copyBytes, placement.copyBytes());
    }
    m_entries.erase(it);
}

void TextureStore::dropExpired() {
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        // Taken first, because erasing invalidates the iterator.
        auto next = std::next(it);
        if (it->second.texture.expired()) {
            erase(it);
        }
        it = next;
    }
}

bool TextureStore::roomForCopy(size_t bytes, double worth) {
    if (copyFits(bytes) || bytes > kCopyBudgetBytes) {
        return copyFits(bytes);
    }
    // The pointers stay good because only copies are reset below; no placement is added or
    // removed.
    std::vector<Placement*> cheaper;
    size_t theirs = 0;
    for (auto& [texture, entry] : m_entries) {
        for (Placement& placement : entry.placements) {
            // With kWorthMore at 2, a copy worth 0.3 can displace one worth 0.14 but not one worth
            // 0.16.
            if (placement.copy && placement.worth() * kWorthMore < worth) {
                cheaper.push_back(&placement);
                theirs += placement.copyBytes();
            }
        }
    }
    const size_t free = kCopyBudgetBytes - std::min(m_copyBytes, kCopyBudgetBytes);
    if (free + theirs < bytes) {
        return false; // nothing is given up for a copy that would not fit even then
    }
    std::sort(cheaper.begin(), cheaper.end(), [](const Placement* a, const Placement* b) {
        return a->worth() != b->worth() ? a->worth() < b->worth() : a->lastFrame < b->lastFrame;
    });
    for (Placement* placement : cheaper) {
        if (copyFits(bytes)) {
            break;
        }
        m_copyBytes -= std::min(m_copyBytes, placement->copyBytes());
        placement->copy.reset();
    }
    return copyFits(bytes);
}

// The buffer only grows, and a larger request may move it, so an earlier pointer must not be used
// after another call.
uint32_t* TextureStore::scratch(size_t count) {
    if (m_scratch.size() < count) {
        try {
            m_scratch.resize(count);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return m_scratch.data();
}

void TextureStore::startFrame() {
    ++m_frame;
    dropExpired();
    for (auto& [texture, entry] : m_entries) {
        std::erase_if(entry.placements, [this](const Placement& p) {
            // A placement last drawn in frame 100 survives through frame 340 and goes at 341.
            if (p.lastFrame + kKeptFrames >= m_frame) {
                return false;
            }
            m_copyBytes -= std::min(m_copyBytes, p.copyBytes());
            return true;
        });
    }
}

} // namespace engine::render

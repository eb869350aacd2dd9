#pragma once

#include "engine/core/RefPtr.h"
#include "engine/render/PixmanSupport.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {
class Texture2D;
}

namespace engine::render {

// A picture resampled once into pixels at one placement: its scale and where its texels fall
// on the pixel grid. A picture that stays put (or moves by whole pixels) is drawn from it as a
// plain copy, at the memory's speed, rather than filtered again every frame.
struct Placement {
    double a = 0, d = 0; // texels per pixel, signed
    double u = 0, v = 0; // the texel under the first pixel centre of the copy
    int width = 0, height = 0;
    uint64_t lastFrame = 0;
    PixmanImage copy; // null until the placement has been seen two frames running

    [[nodiscard]] bool same(const Placement& o) const {
        return a == o.a && d == o.d && u == o.u && v == o.v && width == o.width &&
               height == o.height;
    }
};

// The renderer's pictures, by texture: each decoded once from its file and premultiplied in
// place (the one copy of its pixels in the process), with the pixman image that reads it and its
// resampled copies. An entry holds its texture weakly, so it never keeps one alive, and an entry
// whose texture is gone (or whose address a new texture reuses) is rebuilt.
//
// The decoded pictures held together stay within a budget of bytes: a picture that would pass
// it (its size is read from the file's header before anything is decoded), or whose memory
// cannot be had, is one error line naming it and is drawn as missing while its texture lives.
// Main thread only.
class TextureStore {
public:
    struct Entry {
        WeakPtr<Texture2D> texture;
        uint64_t serial = 0; // new for every picture decoded: what a frame drew can be told apart
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels; // premultiplied, as pixman reads them
        PixmanImage image;           // over `pixels`; null for a picture drawn as missing
        bool opaque = false;         // every texel's alpha is 255: drawn whole, it is a plain copy
        std::vector<Placement> placements;
    };

    // 256 MiB: over four times the whole asset pack decoded (57 MiB), far under what the
    // smallest phone the game runs on gives an app.
    static constexpr size_t kDefaultBudgetBytes = size_t{256} << 20;

    explicit TextureStore(size_t budgetBytes = kDefaultBudgetBytes) : m_budget(budgetBytes) {}

    // The texture's picture, decoded on first use; null when it is drawn as missing.
    Entry* find(Texture2D* texture);

    // A new frame: textures gone are dropped, and so are the copies the last frame did not use,
    // so that what is kept stays about what one frame draws.
    void startFrame();
    void dropExpired();

    [[nodiscard]] size_t count() const { return m_entries.size(); }
    // The decoded pictures' bytes now held, within budget().
    [[nodiscard]] size_t bytesHeld() const { return m_held; }
    [[nodiscard]] size_t budget() const { return m_budget; }
    [[nodiscard]] uint64_t frame() const { return m_frame; }

private:
    bool decodeInto(Entry& entry, Texture2D* texture);
    void erase(std::unordered_map<const Texture2D*, Entry>::iterator it);

    std::unordered_map<const Texture2D*, Entry> m_entries;
    size_t m_budget;
    size_t m_held = 0;
    uint64_t m_frame = 0;
    uint64_t m_serial = 0;
};

} // namespace engine::render

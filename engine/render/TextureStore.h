#pragma once

#include "engine/core/RefPtr.h"
#include "engine/render/PixmanSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <vector>

namespace engine {
class Texture2D;
}

namespace engine::render {

// A picture resampled once into pixels at one placement: the map from the copy's pixels to its
// texels as pixman samples through it (fixed point, so that equal maps mean equal pixels), the
// copy's size and whether it is sampled with nothing past the picture's edges (a turned picture)
// or with its edge texels carried on. A picture that stays put, moves by whole pixels, or passes
// again through the same angles and scales (a fan turning, a title pulsing, a sign swinging, in
// loops) is drawn from it as a plain composite rather than filtered again every frame.
struct Placement {
    pixman_transform_t pixelToTexel{};
    int width = 0, height = 0;
    bool edgeless = false;
    uint64_t lastFrame = 0;
    uint64_t interval = 0; // frames between its last two draws; 0 until it is drawn again
    PixmanImage copy;      // null until the placement has been seen a second time

    // What its copy spares a frame, per byte: what resampling it costs more than compositing a
    // copy (a turned picture about three times what a scaled one does: TurnedSampler against
    // pixman's scale, both beside the plain composite), divided by how often it comes round (a
    // fan's angle once in a 7 s turn, a title's scale several times as often). 0 for a
    // placement not yet drawn again, whose coming round is not known.
    [[nodiscard]] double worth() const {
        if (interval == 0) {
            return 0;
        }
        return (edgeless ? kTurnedSpares : 1.0) / static_cast<double>(interval);
    }
    static constexpr double kTurnedSpares = 3.0;

    // Whether a copy made for `o` draws this placement: the same size and edges, and no pixel's
    // sample lies more than kNear from where `o` would take it. pixman weighs a bilinear sample
    // in 128ths of a texel, so such a copy differs from drawing afresh by at most one step of a
    // weight (two levels of a channel at most), at a few pixels (a fan whose angle drifts by float
    // rounding from turn to turn still finds the copies of its first turn).
    [[nodiscard]] bool near(const Placement& o) const {
        if (width != o.width || height != o.height || edgeless != o.edgeless) {
            return false;
        }
        const auto& m = pixelToTexel.matrix;
        const auto& n = o.pixelToTexel.matrix;
        const auto apart = [](pixman_fixed_t p, pixman_fixed_t q) {
            return std::abs(static_cast<int64_t>(p) - q);
        };
        for (int row = 0; row < 2; ++row) {
            const int64_t most = apart(m[row][2], n[row][2]) + apart(m[row][0], n[row][0]) * width +
                                 apart(m[row][1], n[row][1]) * height;
            if (most > kNear) {
                return false;
            }
        }
        return m[2][0] == n[2][0] && m[2][1] == n[2][1] && m[2][2] == n[2][2];
    }
    // A 256th of a texel in pixman's fixed point: half a step of its weights.
    static constexpr int64_t kNear = pixman_fixed_1 / 256;
    [[nodiscard]] size_t copyBytes() const {
        return copy ? static_cast<size_t>(width) * static_cast<size_t>(height) * 4 : 0;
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

    // Resampled copies are kept while some frame of the last kKeptFrames used them (a loop of
    // up to 8 s comes round again to find its copies), within kCopyBudgetBytes together: past it
    // a placement is drawn resampled, as it was before any copy.
    static constexpr uint64_t kKeptFrames = 240;
    static constexpr size_t kCopyBudgetBytes = size_t{32} << 20;

    // A new frame: textures gone are dropped, and so are the copies and placements no frame of
    // the last kKeptFrames used.
    void startFrame();

    // Whether a copy of `bytes` fits the copies' budget, and the account of copies made and
    // dropped.
    [[nodiscard]] bool copyFits(size_t bytes) const {
        return bytes <= kCopyBudgetBytes - std::min(m_copyBytes, kCopyBudgetBytes);
    }
    // Whether a copy of `bytes` worth `worth` (Placement::worth) fits once room is made for it:
    // one that does not fit takes the room of copies worth kWorthMore times less, the least worth
    // first (among
    // equals the least lately drawn), when theirs and what is free are enough; their placements
    // stay, drawn resampled until the room is there again.
    bool roomForCopy(size_t bytes, double worth);
    // How many times more a copy must be worth to take another's room: copies of about the same
    // worth (a title's scales and a button's, coming round every so many frames) would
    // otherwise take each other's room in turn, each made again at the cost of a resampling.
    static constexpr double kWorthMore = 2.0;
    void addCopy(size_t bytes) { m_copyBytes += bytes; }
    [[nodiscard]] size_t copyBytesHeld() const { return m_copyBytes; }
    void dropExpired();

    // Whether the frame being drawn into the frame before is drawn whole: a screen's first frame
    // (the game empties the texture cache as each screen starts, so its pictures are new) or one
    // whose pixels were lost. Every placement on it is new, and those that stand still are drawn
    // again the next frame, so their copies are made from the resampling this frame needs anyway,
    // rather than resampled a second time the frame after (a background filling the screen costs 3
    // ms to resample at 1920 x 1280).
    void setDrawnWhole(bool whole) { m_drawnWhole = whole; }
    [[nodiscard]] bool drawnWhole() const { return m_drawnWhole; }

    // Pixels of at least `count` kept for a picture resampled once and composited at once (its
    // contents are undefined until written); null when there is no memory for them.
    uint32_t* scratch(size_t count);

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
    size_t m_copyBytes = 0;
    uint64_t m_frame = 0;
    uint64_t m_serial = 0;
    bool m_drawnWhole = false;
    std::vector<uint32_t> m_scratch;
};

} // namespace engine::render

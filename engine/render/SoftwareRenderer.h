#pragma once

#include "engine/content/PngImage.h"
#include "engine/core/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Node;
class ParticleSystem;

// Draws node trees into RGBA pixels on the CPU, for PNG screenshots and the desktop window (which
// shows exactly what a screenshot would).
//
// What is drawn: sprites with their pictures; bar progress displays (the uncovered part of their
// sprite's picture, in the display's own place; the sprite itself draws where it is, or not at
// all if it is in no tree); particle systems, each particle a soft dot of its size and colour.
// Every node goes through its nested transforms with its displayed opacity, in draw order
// (global z first, then tree order); a hidden node hides its whole subtree. The design area is
// stretched over the output (exact fit, x and y scaled independently), and the picture starts
// black.
//
// Drawing is pixman's: pictures are sampled bilinearly (nearest where one texel lands on one
// pixel) from a premultiplied copy the renderer keeps while the texture lives, and composited
// over what is beneath; each dot is blended through a coverage mask kept for its size. The
// decoded pictures held stay within a budget of bytes (a picture past it is one error line and
// is drawn as missing). A picture drawn again at a placement seen within the last few seconds
// (standing still, or coming round again in a loop: a fan's turn, a title's pulse) is composited
// from a copy resampled there the second time, the copies held within a budget of their own.
//
// A frame drawn into the pixels of the frame before (renderInto and renderFrameInto on the same
// image, as the window does) draws again only where what it shows differs from that frame: the
// pixels are taken to be what this renderer left there, and a caller that writes into them in
// between calls forgetLastFrame() (an image of another size, or fresh, is always drawn whole).
// Main thread only.
class SoftwareRenderer {
public:
    SoftwareRenderer();
    explicit SoftwareRenderer(size_t pictureBudgetBytes);
    ~SoftwareRenderer();
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    // The design area laid over the output. Unset (or not positive on a side) it is, at each
    // frame, the design size of the director's view, or 960 x 640 when there is no view.
    void setDesignSize(Size size) { m_designSize = size; }
    [[nodiscard]] Size designSize() const;

    // The tree under `root` (root included, ancestors' transforms, opacity and visibility
    // applied) drawn into a new image of `outputPixels`, rounded to whole pixels. A side out of
    // 1..kMaxPngSide gives one error line and an empty image; a null root a black picture.
    [[nodiscard]] Image render(Node* root, Size outputPixels);
    // The same into `target`, at its size, reusing its pixel buffer (the window draws every
    // frame this way). False, with one error line and `target` untouched, when its size is out
    // of range.
    bool renderInto(Node* root, Image& target);

    // What the director shows now: its running scene (during a scene change, the one on screen)
    // under the fade's black veil.
    [[nodiscard]] Image renderFrame(Size outputPixels);
    bool renderFrameInto(Image& target);

    // The next frame is drawn whole, whatever the target holds.
    void forgetLastFrame();

    // The pixels x, y, width, height.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
        bool operator==(const PixelRect&) const = default;
    };
    // Where the last frame drawn (by any of the calls above) may have changed the pixels it was
    // drawn into: the whole output when it was drawn whole, none when nothing changed, empty
    // too after a call that drew nothing. Whatever lies outside kept the frame before's pixels.
    [[nodiscard]] const std::vector<PixelRect>& lastChanged() const { return m_changed; }

    // Premultiplied copies kept for textures drawn so far (those of live textures only).
    [[nodiscard]] size_t cachedTextureCount() const;
    // The bytes of decoded pictures held, and the most they may take.
    [[nodiscard]] size_t pictureBytes() const;
    [[nodiscard]] size_t pictureBudget() const;
    // The bytes of pictures kept resampled at a placement (see TextureStore), and the most they
    // may take.
    [[nodiscard]] size_t resampledBytes() const;
    [[nodiscard]] size_t resampledBudget() const;
    // The dot masks kept.
    [[nodiscard]] size_t cachedDotCount() const;

private:
    struct Parts;
    struct Surface;

    bool drawFrame(Node* root, Image& target, uint32_t veil, bool fresh);
    void collect(Node* root, const Surface& surface);
    void collectNode(Node* node, const Surface& surface);
    void collectParticles(ParticleSystem* system, const Surface& surface, float opacity);

    Size m_designSize;
    std::unique_ptr<Parts> m_parts;
    std::vector<Node*> m_order;
    std::vector<PixelRect> m_changed;
};

} // namespace engine

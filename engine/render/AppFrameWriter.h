#pragma once

#include "engine/content/PngImage.h"
#include "engine/render/SoftwareRenderer.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace engine {

// The director's frames drawn and written into an app's buffer as premultiplied R, G, B, A
// bytes (what a Bitmap takes). The frame is drawn into pixels kept here, where the renderer
// draws again only what changed; the app's buffer then gets only what changed too when it still
// holds the frame written before: the same buffer, at the same size, with a spread of its pixels
// still as written (a buffer the app swapped, resized, wrote over or got fresh from its heap is
// written whole). An app that writes into the buffer between frames calls forgetLastFrame().
// Main thread only.
class AppFrameWriter {
public:
    // The frame at `width` x `height` pixels into `out` (width * height * 4 bytes). False, with
    // nothing written, when that size cannot be drawn.
    bool write(SoftwareRenderer& renderer, int width, int height, uint8_t* out);

    // The next frame is written whole.
    void forgetLastFrame() { m_written = nullptr; }

private:
    static constexpr size_t kSamples = 32;
    using Samples = std::array<uint32_t, kSamples>;
    [[nodiscard]] Samples samplesOfFrame() const;
    [[nodiscard]] Samples samplesOf(const uint8_t* out) const;
    [[nodiscard]] bool holdsLastFrame(const uint8_t* out, int width, int height) const;

    Image m_frame;
    const uint8_t* m_written = nullptr; // the buffer the last frame went into
};

} // namespace engine

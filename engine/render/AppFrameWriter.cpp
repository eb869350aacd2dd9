#include "engine/render/AppFrameWriter.h"

#include "engine/render/RgbaBytes.h"

#include <cstring>

namespace engine {

namespace {

// Where the samples lie among `pixels` pixels: spread over the whole frame, a prime step apart
// so that no row pattern hides them.
size_t sampleIndex(size_t i, size_t count, size_t pixels) {
    return (i * 7919 + i * pixels / count) % pixels;
}

} // namespace

AppFrameWriter::Samples AppFrameWriter::samplesOfFrame() const {
    Samples out{};
    const size_t pixels = m_frame.rgba.size() / 4;
    for (size_t i = 0; i < kSamples && pixels > 0; ++i) {
        out[i] = rgbaWordAt(m_frame, sampleIndex(i, kSamples, pixels));
    }
    return out;
}

AppFrameWriter::Samples AppFrameWriter::samplesOf(const uint8_t* out) const {
    Samples samples{};
    const size_t pixels = m_frame.rgba.size() / 4;
    for (size_t i = 0; i < kSamples && pixels > 0; ++i) {
        std::memcpy(&samples[i], out + sampleIndex(i, kSamples, pixels) * 4, 4);
    }
    return samples;
}

bool AppFrameWriter::holdsLastFrame(const uint8_t* out, int width, int height) const {
    return out == m_written && width == m_frame.width && height == m_frame.height &&
           samplesOf(out) == samplesOfFrame();
}

bool AppFrameWriter::write(SoftwareRenderer& renderer, int width, int height, uint8_t* out) {
    // Asked before drawing: the kept pixels still hold what was written last.
    const bool kept = holdsLastFrame(out, width, height);
    m_frame.width = width;
    m_frame.height = height;
    if (!renderer.renderFrameInto(m_frame)) {
        m_written = nullptr;
        return false;
    }
    if (kept) {
        copyAsRgbaBytes(m_frame, renderer.lastChanged(), out);
    } else {
        copyAsRgbaBytes(m_frame, out);
    }
    m_written = out;
    return true;
}

} // namespace engine

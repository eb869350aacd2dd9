#include "engine/render/TurnedSampler.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::render {

namespace {

constexpr int64_t kOne = pixman_fixed_1;
constexpr int64_t kHalf = pixman_fixed_1 / 2;

// A sample's weight along one axis: the fraction of a texel past the texel before, in the 128ths
// pixman weighs by.
inline int weightOf(int64_t fixed) {
    return static_cast<int>((fixed >> 9) & 0x7F);
}

// The four texels weighed by 128ths (distX across, distY down), summed exactly and truncated,
// each channel on its own: pixman's arithmetic in 64-bit lanes (two channels a multiply).
inline uint32_t blendFour(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int distX,
                          int distY) {
    const auto dx = static_cast<uint64_t>(distX) * 2;
    const auto dy = static_cast<uint64_t>(distY) * 2;
    const uint64_t wtl = (256 - dx) * (256 - dy);
    const uint64_t wtr = dx * (256 - dy);
    const uint64_t wbl = (256 - dx) * dy;
    const uint64_t wbr = dx * dy;
    const auto alphaBlue = [](uint32_t p) { return static_cast<uint64_t>(p & 0xFF0000FFu); };
    const auto redGreen = [](uint32_t p) {
        const uint64_t q = p;
        return ((q << 16) & 0x000000FF00000000ull) | (q & 0x0000FF00ull);
    };
    uint64_t sum =
        alphaBlue(tl) * wtl + alphaBlue(tr) * wtr + alphaBlue(bl) * wbl + alphaBlue(br) * wbr;
    uint64_t out = sum & 0x0000FF0000FF0000ull;
    sum = redGreen(tl) * wtl + redGreen(tr) * wtr + redGreen(bl) * wbl + redGreen(br) * wbr;
    out |= ((sum >> 16) & 0x000000FF00000000ull) | (sum & 0xFF000000ull);
    return static_cast<uint32_t>(out >> 16);
}

#if defined(__SSE2__)
// The same sum for a sample whose four texels lie within the picture: `top` and `bottom` point
// at its upper and lower pair. Weighed across first, in 128ths (each channel's sum stays within
// 16 bits), then down; the total is a quarter of pixman's, whose weights are those doubled, so
// it is truncated by 14 bits where pixman's is by 16: the same value.
inline uint32_t blendInside(const uint32_t* top, const uint32_t* bottom, int distX, int distY) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top));
    const __m128i lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom));
    // Each channel of the left texel beside the same channel of the right one, in 16 bits.
    const __m128i upperPairs =
        _mm_unpacklo_epi8(_mm_unpacklo_epi8(upper, _mm_srli_si128(upper, 4)), zero);
    const __m128i lowerPairs =
        _mm_unpacklo_epi8(_mm_unpacklo_epi8(lower, _mm_srli_si128(lower, 4)), zero);
    const __m128i across = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(distX) << 16) |
                                                           static_cast<uint32_t>(128 - distX)));
    const __m128i upperRow = _mm_madd_epi16(upperPairs, across);
    const __m128i lowerRow = _mm_madd_epi16(lowerPairs, across);
    const __m128i rows = _mm_unpacklo_epi16(_mm_packs_epi32(upperRow, upperRow),
                                            _mm_packs_epi32(lowerRow, lowerRow));
    const __m128i down = _mm_set1_epi32(static_cast<int>((static_cast<uint32_t>(distY) << 16) |
                                                         static_cast<uint32_t>(128 - distY)));
    __m128i sum = _mm_srli_epi32(_mm_madd_epi16(rows, down), 14);
    sum = _mm_packs_epi32(sum, sum);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
}
#else
inline uint32_t blendInside(const uint32_t* top, const uint32_t* bottom, int distX, int distY) {
    return blendFour(top[0], top[1], bottom[0], bottom[1], distX, distY);
}
#endif

// Where pixman starts sampling a row: the pixel centre mapped through the transform, rounded to
// its fixed point as pixman_transform_point_3d rounds.
inline int64_t mapped(const pixman_transform_t& t, int row, int64_t x, int64_t y) {
    return (t.matrix[row][0] * x + t.matrix[row][1] * y + t.matrix[row][2] * kOne + kHalf) >> 16;
}

bool fitsFixed(int64_t v) {
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

} // namespace

uint32_t TurnedSampler::atEdge(int x1, int y1, int distX, int distY) const {
    const auto texel = [this](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
            return 0;
        }
        return m_texels[static_cast<size_t>(y) * static_cast<size_t>(m_width) +
                        static_cast<size_t>(x)];
    };
    return blendFour(texel(x1, y1), texel(x1 + 1, y1), texel(x1, y1 + 1), texel(x1 + 1, y1 + 1),
                     distX, distY);
}

void TurnedSampler::sampleRow(int64_t x, int64_t y, int64_t stepX, int64_t stepY, uint32_t* out,
                              int count) const {
    const auto lastX = static_cast<unsigned>(m_width - 1);
    const auto lastY = static_cast<unsigned>(m_height - 1);
    for (int i = 0; i < count; ++i, x += stepX, y += stepY) {
        // The sample's upper-left texel: its centre lies half a texel up and left of the point.
        const int64_t left = x - kHalf;
        const int64_t up = y - kHalf;
        const auto x1 = static_cast<int>(left >> 16);
        const auto y1 = static_cast<int>(up >> 16);
        if (static_cast<unsigned>(x1) < lastX && static_cast<unsigned>(y1) < lastY) {
            const uint32_t* top = m_texels +
                                  static_cast<size_t>(y1) * static_cast<size_t>(m_width) +
                                  static_cast<size_t>(x1);
            out[i] = blendInside(top, top + m_width, weightOf(left), weightOf(up));
        } else if (x1 < -1 || y1 < -1 || x1 >= m_width || y1 >= m_height) {
            out[i] = 0; // all four texels past the edges
        } else {
            out[i] = atEdge(x1, y1, weightOf(left), weightOf(up));
        }
    }
}

bool TurnedSampler::sample(const pixman_transform_t& pixelToTexel, uint32_t* out, int outWidth,
                           int outHeight) const {
    const auto& m = pixelToTexel.matrix;
    if (m[2][0] != 0 || m[2][1] != 0 || m[2][2] != kOne || outWidth <= 0 || outHeight <= 0 ||
        m_width <= 0 || m_height <= 0) {
        return false;
    }
    // pixman steps its sample point in 32 bits: every point of the output must fit.
    for (const int64_t cx : {int64_t{0}, int64_t{outWidth} * kOne}) {
        for (const int64_t cy : {int64_t{0}, int64_t{outHeight} * kOne}) {
            if (!fitsFixed(mapped(pixelToTexel, 0, cx + kHalf, cy + kHalf)) ||
                !fitsFixed(mapped(pixelToTexel, 1, cx + kHalf, cy + kHalf))) {
                return false;
            }
        }
    }
    for (int row = 0; row < outHeight; ++row) {
        const int64_t centreY = int64_t{row} * kOne + kHalf;
        sampleRow(mapped(pixelToTexel, 0, kHalf, centreY), mapped(pixelToTexel, 1, kHalf, centreY),
                  m[0][0], m[1][0], out + static_cast<size_t>(row) * static_cast<size_t>(outWidth),
                  outWidth);
    }
    return true;
}

} // namespace engine::render

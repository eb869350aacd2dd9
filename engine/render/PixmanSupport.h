#pragma once

// The pieces every part of the software renderer shares: pixman's images held by RAII, pixel
// boxes, and affine maps in double precision. Private to engine/render (the renderer's public
// header includes no pixman).

#include "engine/core/Geometry.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>

namespace engine::render {

// Pixels are RGBA bytes in memory, premultiplied as pixman keeps every format with alpha. pixman
// is told they are a8r8g8b8 (its red where our blue is, on the little-endian machines we build
// for): every operation the renderer uses treats red and blue alike, pictures and output are
// swapped the same way, and pixman's fastest scaling and blending paths are those of a8r8g8b8.
// Only a colour made here (solid()) names its channels, and swaps them.
inline constexpr pixman_format_code_t kPixelFormat = PIXMAN_a8r8g8b8;

struct ImageUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, ImageUnref>;

inline uint16_t wide(uint32_t byte) {
    return static_cast<uint16_t>(byte * 257);
}

// A solid colour of straight 0..255 channels, premultiplied for pixman (red and blue swapped, as
// kPixelFormat is).
inline PixmanImage solid(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    const auto times = [alpha](uint32_t c) { return wide((c * alpha + 127) / 255); };
    const pixman_color_t colour{times(blue), times(green), times(red), wide(alpha)};
    return PixmanImage(pixman_image_create_solid_fill(&colour));
}

// floor(v) or ceil(v) held to [low, high] before it becomes an int, so that a huge or NaN
// coordinate (a node scaled without bound, a position gone bad) cannot overflow the cast.
inline int floorWithin(double v, int low, int high) {
    return static_cast<int>(
        std::clamp(std::floor(v), static_cast<double>(low), static_cast<double>(high)));
}
inline int ceilWithin(double v, int low, int high) {
    return static_cast<int>(
        std::clamp(std::ceil(v), static_cast<double>(low), static_cast<double>(high)));
}

// The pixels [x0, x1) x [y0, y1).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool operator==(const PixelBox&) const = default;
};

// A 2D affine map in double precision: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Affine() = default;
    explicit Affine(const AffineTransform& t)
        : a(t.a), b(t.b), c(t.c), d(t.d), tx(t.tx), ty(t.ty) {}
    Affine(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}
    bool operator==(const Affine&) const = default;

    [[nodiscard]] double det() const { return a * d - b * c; }
    [[nodiscard]] std::array<double, 2> apply(double x, double y) const {
        return {a * x + c * y + tx, b * x + d * y + ty};
    }
    // `this` first, then `outer`.
    [[nodiscard]] Affine then(const Affine& o) const {
        return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
                o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
    }
    [[nodiscard]] Affine inverted() const {
        const double inv = 1.0 / det();
        return {
            d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    // Sets `image`'s transform to this map taken from pixels counted from `origin` (where
    // pixman starts the composite) to the image's own space. False when it does not fit pixman's
    // 16.16 fixed point (a picture shrunk to far below a pixel, or gone bad).
    bool setOn(pixman_image_t* image, double originX, double originY) const {
        pixman_transform_t fixed;
        return fixedFrom(originX, originY, fixed) && pixman_image_set_transform(image, &fixed);
    }
    // The same map as pixman samples through it, in 16.16 fixed point: two maps whose fixed
    // forms are equal sample the very same pixels. False when it does not fit.
    bool fixedFrom(double originX, double originY, pixman_transform_t& fixed) const {
        const double ox = a * originX + c * originY + tx;
        const double oy = b * originX + d * originY + ty;
        pixman_f_transform_t f;
        pixman_f_transform_init_identity(&f);
        f.m[0][0] = a;
        f.m[0][1] = c;
        f.m[0][2] = ox;
        f.m[1][0] = b;
        f.m[1][1] = d;
        f.m[1][2] = oy;
        return pixman_transform_from_pixman_f_transform(&fixed, &f);
    }
};

} // namespace engine::render

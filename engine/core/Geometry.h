/*
 * Supplies the float value types for 2D points, sizes, rectangles and affine transforms. A
 * rectangle stores an origin and a size and derives its far edges on demand; a transform maps
 * points and rectangles and can be chained or inverted. Nothing here shares state, and equality is
 * exact, with no tolerance for rounding.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float px, float py) : x(px), y(py) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

// The tests below expect a size of zero or more: with a negative width maxX() lies below minX()
// and no point is inside.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}

    [[nodiscard]] constexpr float minX() const { return origin.x; }
    [[nodiscard]] constexpr float minY() const { return origin.y; }
    [[nodiscard]] constexpr float maxX() const { return origin.x + size.width; }
    [[nodiscard]] constexpr float maxY() const { return origin.y + size.height; }
    [[nodiscard]] constexpr float midX() const { return origin.x + size.width / 2; }
    [[nodiscard]] constexpr float midY() const { return origin.y + size.height / 2; }
    [[nodiscard]] constexpr Vec2 center() const { return {midX(), midY()}; }

    // Edges count as inside, so a touch on the border of a button hits it.
    [[nodiscard]] constexpr bool containsPoint(Vec2 p) const {
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    // The rectangles miss each other only when one lies wholly past the other on some axis.
    // Touching edges count, as in containsPoint(): x ranges 0 to 10 and 10 to 20 meet.
    [[nodiscard]] constexpr bool intersectsRect(const Rect& r) const {
        return !(maxX() < r.minX() || r.maxX() < minX() || maxY() < r.minY() || r.maxY() < minY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }

    [[nodiscard]] constexpr Vec2 apply(Vec2 p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    // The transform that applies `this` first, then `outer`.
    [[nodiscard]] constexpr AffineTransform then(const AffineTransform& outer) const {
        // This is the matrix product outer * this, so order matters. Scaling by 2 and then moving
        // by 10 gives a = 2, tx = 10 and takes x = 3 to 16; the other way round tx is 2 * 10 = 20
        // and x = 3 goes to 26.
        return {outer.a * a + outer.c * b,
                outer.b * a + outer.d * b,
                outer.a * c + outer.c * d,
                outer.b * c + outer.d * d,
                outer.a * tx + outer.c * ty + outer.tx,
                outer.b * tx + outer.d * ty + outer.ty};
    }
    // A transform that flattens the plane has no inverse and answers identity, which the caller
    // cannot tell from a real result. For a = d = 2, tx = 10 the determinant is 4, giving a = 0.5
    // and tx = -20 / 4 = -5, so 16 goes back to 3.
    [[nodiscard]] AffineTransform inverted() const {
        const float det = a * d - b * c;
        if (det == 0) {
            return identity();
        }
        const float inv = 1.0f / det;
        return {
            d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    }
    // Axis-aligned bounds of a rectangle after the transform.
    [[nodiscard]] Rect applyToRect(const Rect& r) const {
        // All four corners are needed because rotation can make any of them the extreme. A 4x2
        // rectangle at the origin turned by 90 degrees (b = 1, c = -1, a = d = 0) spans x from -2
        // to 0 and y from 0 to 4.
        const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                           apply({r.minX(), r.maxY()}), apply({r.maxX(), r.maxY()})};
        float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
        for (const Vec2& q : p) {
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
        return {minX, minY, maxX - minX, maxY - minY};
    }
};

} // namespace engine

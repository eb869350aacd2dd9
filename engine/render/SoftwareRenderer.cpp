#include "engine/render/SoftwareRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/TransitionFade.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>

namespace engine {

namespace {

constexpr Size kFallbackDesignSize{960, 640};
// Pixels are RGBA bytes in memory: pixman's a8b8g8r8 on the little-endian machines we build for,
// premultiplied as pixman keeps every format with alpha.
constexpr pixman_format_code_t kPixelFormat = PIXMAN_a8b8g8r8;
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// Below this a scale or coefficient counts as zero.
constexpr double kTiny = 1e-7;

struct ImageUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, ImageUnref>;

inline uint16_t wide(uint32_t byte) {
    return static_cast<uint16_t>(byte * 257);
}

// A solid colour of straight 0..255 channels, premultiplied for pixman.
PixmanImage solid(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    const auto times = [alpha](uint32_t c) { return wide((c * alpha + 127) / 255); };
    const pixman_color_t colour{times(red), times(green), times(blue), wide(alpha)};
    return PixmanImage(pixman_image_create_solid_fill(&colour));
}

inline uint32_t premultiply(uint32_t straight) {
    const uint32_t alpha = straight >> 24;
    if (alpha == 255) {
        return straight;
    }
    const auto times = [alpha](uint32_t c) { return (c * alpha + 127) / 255; };
    return times(straight & 0xFFu) | times((straight >> 8) & 0xFFu) << 8 |
           times((straight >> 16) & 0xFFu) << 16 | alpha << 24;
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

// Whether the node and every ancestor are visible.
bool isShown(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

// A 2D affine map in double precision: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    explicit Affine(const AffineTransform& t)
        : a(t.a), b(t.b), c(t.c), d(t.d), tx(t.tx), ty(t.ty) {}
    Affine(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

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
        pixman_transform_t fixed;
        return pixman_transform_from_pixman_f_transform(&fixed, &f) &&
               pixman_image_set_transform(image, &fixed);
    }
};

struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    [[nodiscard]] bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// A convex polygon clipped to the half plane where `inside` holds (Sutherland-Hodgman).
using Polygon = std::vector<std::array<double, 2>>;
template <typename Inside, typename Cross>
Polygon clipPolygon(const Polygon& in, Inside inside, Cross cross) {
    Polygon out;
    for (size_t i = 0; i < in.size(); ++i) {
        const auto& p = in[i];
        const auto& q = in[(i + 1) % in.size()];
        if (inside(p)) {
            out.push_back(p);
        }
        if (inside(p) != inside(q)) {
            out.push_back(cross(p, q));
        }
    }
    return out;
}

// The polygon held to the output's [0, width] x [0, height].
Polygon clipToOutput(Polygon polygon, int width, int height) {
    for (int axis = 0; axis < 2; ++axis) {
        const double limit = axis == 0 ? width : height;
        for (const double edge : {0.0, limit}) {
            const bool low = edge == 0.0;
            polygon = clipPolygon(
                polygon, [&](const auto& p) { return low ? p[axis] >= edge : p[axis] <= edge; },
                [&](const auto& p, const auto& q) {
                    const double t = (edge - p[axis]) / (q[axis] - p[axis]);
                    return std::array<double, 2>{p[0] + (q[0] - p[0]) * t,
                                                 p[1] + (q[1] - p[1]) * t};
                });
        }
    }
    return polygon;
}

} // namespace

// The output being drawn and how design points land on it.
struct SoftwareRenderer::Surface {
    pixman_image_t* target;
    int width;
    int height;
    AffineTransform worldToPixel; // design points (y up) to pixels (y down, top-left origin)
};

namespace {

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

} // namespace

// Premultiplied pictures, by texture, each with the pixman image that reads it and its
// resampled copies. An entry holds its texture weakly, so it never keeps one alive, and an entry
// whose texture is gone (or whose address a new texture reuses) is rebuilt.
struct SoftwareRenderer::TextureStore {
    struct Entry {
        WeakPtr<Texture2D> texture;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> texels;
        PixmanImage image;   // over `texels`; null for a picture that could not be decoded
        bool opaque = false; // every texel's alpha is 255: drawn whole, it is a plain copy
        std::vector<Placement> placements;
    };

    Entry* find(Texture2D* texture) {
        auto it = entries.find(texture);
        if (it != entries.end() && it->second.texture.get() == texture) {
            return it->second.image ? &it->second : nullptr;
        }
        Entry& entry = entries[texture] = Entry{};
        entry.texture = texture;
        // A picture that cannot be decoded is remembered as empty and drawn as nothing; the
        // decoder has said why, once.
        const Image* image = texture->getImage();
        if (!image || image->width <= 0 || image->height <= 0 ||
            image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4) {
            return nullptr;
        }
        entry.width = image->width;
        entry.height = image->height;
        entry.texels.resize(static_cast<size_t>(image->width) * image->height);
        uint32_t alphaAll = 0xFF000000u;
        for (size_t i = 0; i < entry.texels.size(); ++i) {
            uint32_t straight;
            std::memcpy(&straight, &image->rgba[i * 4], 4);
            entry.texels[i] = premultiply(straight);
            alphaAll &= entry.texels[i];
        }
        entry.opaque = alphaAll == 0xFF000000u;
        entry.image.reset(pixman_image_create_bits(kPixelFormat, entry.width, entry.height,
                                                   entry.texels.data(), entry.width * 4));
        if (entry.image) {
            // Samples past the edge take the edge's texels, so an edge is never blended with
            // the transparency beyond it; where the picture ends is the caller's clip.
            pixman_image_set_repeat(entry.image.get(), PIXMAN_REPEAT_PAD);
        }
        return entry.image ? &entry : nullptr;
    }

    void dropExpired() {
        std::erase_if(entries, [](const auto& item) { return item.second.texture.expired(); });
    }

    // A new frame: textures gone are dropped, and so are the copies the last frame did not use,
    // so that what is kept stays about what one frame draws.
    void startFrame() {
        ++frame;
        dropExpired();
        for (auto& [texture, entry] : entries) {
            std::erase_if(entry.placements,
                          [this](const Placement& p) { return p.lastFrame + 1 < frame; });
        }
    }

    std::unordered_map<const Texture2D*, Entry> entries;
    uint64_t frame = 0;
};

namespace {

// One texel to one pixel, axis-aligned: nearest sampling is exact and faster.
bool isOneTexelAPixel(const Affine& pixelToTexel) {
    const auto isUnit = [](double v) { return std::abs(std::abs(v) - 1.0) < 1e-4; };
    return isUnit(pixelToTexel.a) && isUnit(pixelToTexel.d) && std::abs(pixelToTexel.b) < 1e-4 &&
           std::abs(pixelToTexel.c) < 1e-4;
}

// The pixels whose centres lie in the axis-aligned quad `corners` (pixel space), within the
// output.
PixelBox centresWithin(const Polygon& corners, int width, int height) {
    double minX = corners[0][0], maxX = minX, minY = corners[0][1], maxY = minY;
    for (const auto& p : corners) {
        minX = std::min(minX, p[0]);
        maxX = std::max(maxX, p[0]);
        minY = std::min(minY, p[1]);
        maxY = std::max(maxY, p[1]);
    }
    // A centre on an edge counts on its far side only, however the float rounding of a scale
    // has nudged the edge.
    constexpr double kOnEdge = 0.5 + 1e-4;
    return {ceilWithin(minX - kOnEdge, 0, width), ceilWithin(minY - kOnEdge, 0, height),
            ceilWithin(maxX - kOnEdge, 0, width), ceilWithin(maxY - kOnEdge, 0, height)};
}

// A mask of `box`'s size covering the convex `polygon` (pixel space), edges antialiased, at
// `opacity`.
PixmanImage coverageMask(const Polygon& polygon, const PixelBox& box, uint32_t opacity) {
    PixmanImage mask(
        pixman_image_create_bits(PIXMAN_a8, box.x1 - box.x0, box.y1 - box.y0, nullptr, 0));
    if (!mask) {
        return mask;
    }
    const auto point = [](const std::array<double, 2>& p) {
        return pixman_point_fixed_t{pixman_double_to_fixed(p[0]), pixman_double_to_fixed(p[1])};
    };
    std::vector<pixman_triangle_t> fan;
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        fan.push_back({point(polygon[0]), point(polygon[i]), point(polygon[i + 1])});
    }
    pixman_add_triangles(mask.get(), -box.x0, -box.y0, static_cast<int>(fan.size()), fan.data());
    if (opacity != 255) {
        const PixmanImage fade = solid(0, 0, 0, opacity);
        pixman_image_composite32(PIXMAN_OP_IN, fade.get(), nullptr, mask.get(), 0, 0, 0, 0, 0, 0,
                                 box.x1 - box.x0, box.y1 - box.y0);
    }
    return mask;
}

// The pixels whose centres lie in the axis-aligned `corners`, when the whole of it lies within
// the output.
std::optional<PixelBox> wholeBoxInside(const Polygon& corners, int width, int height) {
    // Held one pixel past the output on every side: a box that reaches there is cut by it.
    Polygon shifted = corners;
    for (auto& p : shifted) {
        p = {p[0] + 1, p[1] + 1};
    }
    PixelBox box = centresWithin(shifted, width + 2, height + 2);
    if (box.empty() || box.x0 == 0 || box.y0 == 0 || box.x1 == width + 2 || box.y1 == height + 2) {
        return std::nullopt;
    }
    return PixelBox{box.x0 - 1, box.y0 - 1, box.x1 - 1, box.y1 - 1};
}

// The copy of `picture` resampled through `pixelToTexel` over `whole` (the pixels of its whole
// content), when the same placement was drawn before and is still kept; null the first time,
// which only marks the placement.
pixman_image_t* placedCopy(pixman_image_t* picture, const Affine& pixelToTexel,
                           const PixelBox& whole, std::vector<Placement>& placements,
                           uint64_t frame) {
    const auto first = pixelToTexel.apply(whole.x0 + 0.5, whole.y0 + 0.5);
    Placement wanted;
    wanted.a = pixelToTexel.a;
    wanted.d = pixelToTexel.d;
    wanted.u = first[0];
    wanted.v = first[1];
    wanted.width = whole.x1 - whole.x0;
    wanted.height = whole.y1 - whole.y0;
    wanted.lastFrame = frame;
    const auto found = std::find_if(placements.begin(), placements.end(),
                                    [&wanted](const Placement& p) { return p.same(wanted); });
    if (found == placements.end()) {
        placements.push_back(std::move(wanted));
        return nullptr;
    }
    found->lastFrame = frame;
    if (!found->copy) {
        PixmanImage copy(
            pixman_image_create_bits(kPixelFormat, found->width, found->height, nullptr, 0));
        if (!copy || !pixelToTexel.setOn(picture, whole.x0, whole.y0)) {
            return nullptr;
        }
        pixman_image_set_filter(picture, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_SRC, picture, nullptr, copy.get(), 0, 0, 0, 0, 0, 0,
                                 found->width, found->height);
        found->copy = std::move(copy);
    }
    return found->copy.get();
}

// Draws the part `local` of a node's content rectangle `content`, showing the whole picture
// stretched over the content rectangle (mirrored when `flippedX`), through `nodeToPixel`. An
// axis-aligned part covers the pixels whose centres it holds; a turned one is clipped with
// antialiased edges.
void drawPicture(pixman_image_t* target, int width, int height, const Affine& nodeToPixel,
                 Size content, Rect local, pixman_image_t* picture, int texWidth, int texHeight,
                 bool opaque, bool flippedX, uint32_t opacity, std::vector<Placement>& placements,
                 uint64_t frame) {
    if (content.width <= 0 || content.height <= 0 || local.size.width <= 0 ||
        local.size.height <= 0 || opacity == 0 || !(std::abs(nodeToPixel.det()) >= kTiny)) {
        return;
    }
    // Node space (y up, origin bottom-left of the content) to texel space (y down).
    const double texPerPointX = texWidth / static_cast<double>(content.width);
    const double texPerPointY = texHeight / static_cast<double>(content.height);
    const Affine nodeToTexel{flippedX ? -texPerPointX : texPerPointX,
                             0,
                             0,
                             -texPerPointY,
                             flippedX ? static_cast<double>(texWidth) : 0.0,
                             static_cast<double>(texHeight)};
    const Affine pixelToTexel = nodeToPixel.inverted().then(nodeToTexel);

    Polygon corners = {nodeToPixel.apply(local.minX(), local.minY()),
                       nodeToPixel.apply(local.maxX(), local.minY()),
                       nodeToPixel.apply(local.maxX(), local.maxY()),
                       nodeToPixel.apply(local.minX(), local.maxY())};
    for (const auto& p : corners) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
            return;
        }
    }
    const bool axisAligned = std::abs(nodeToPixel.b) < kTiny && std::abs(nodeToPixel.c) < kTiny;
    PixmanImage mask;
    PixelBox box;
    if (axisAligned) {
        box = centresWithin(corners, width, height);
    } else {
        // Held to the output first, so that a picture scaled far past it stays within pixman's
        // fixed point.
        corners = clipToOutput(std::move(corners), width, height);
        if (corners.size() < 3) {
            return;
        }
        box = {width, height, 0, 0};
        for (const auto& p : corners) {
            box.x0 = std::min(box.x0, floorWithin(p[0], 0, width));
            box.y0 = std::min(box.y0, floorWithin(p[1], 0, height));
            box.x1 = std::max(box.x1, ceilWithin(p[0], 0, width));
            box.y1 = std::max(box.y1, ceilWithin(p[1], 0, height));
        }
    }
    if (box.empty()) {
        return;
    }
    if (!axisAligned) {
        mask = coverageMask(corners, box, opacity);
    } else if (opacity != 255) {
        mask = solid(0, 0, 0, opacity);
    }

    // An opaque picture drawn whole replaces what is beneath: pixman's plain copy.
    const pixman_op_t op = opaque && !mask ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    int sourceX = 0;
    int sourceY = 0;
    const bool nearest = isOneTexelAPixel(pixelToTexel);
    if (axisAligned && !nearest) {
        const Polygon whole = {nodeToPixel.apply(0, 0), nodeToPixel.apply(content.width, 0),
                               nodeToPixel.apply(content.width, content.height),
                               nodeToPixel.apply(0, content.height)};
        if (const auto wholeBox = wholeBoxInside(whole, width, height)) {
            if (pixman_image_t* copy =
                    placedCopy(picture, pixelToTexel, *wholeBox, placements, frame)) {
                pixman_image_composite32(op, copy, mask.get(), target, box.x0 - wholeBox->x0,
                                         box.y0 - wholeBox->y0, 0, 0, box.x0, box.y0,
                                         box.x1 - box.x0, box.y1 - box.y0);
                return;
            }
        }
    }
    if (nearest && pixelToTexel.a > 0 && pixelToTexel.d > 0) {
        // A plain offset: texel i covers [i, i + 1), sampled where the first pixel centre falls.
        const auto first = pixelToTexel.apply(box.x0 + 0.5, box.y0 + 0.5);
        sourceX = static_cast<int>(std::floor(first[0]));
        sourceY = static_cast<int>(std::floor(first[1]));
        pixman_image_set_transform(picture, nullptr);
    } else if (!pixelToTexel.setOn(picture, box.x0, box.y0)) {
        return;
    }
    pixman_image_set_filter(picture, nearest ? PIXMAN_FILTER_NEAREST : PIXMAN_FILTER_BILINEAR,
                            nullptr, 0);
    pixman_image_composite32(op, picture, mask.get(), target, sourceX, sourceY, 0, 0, box.x0,
                             box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

inline uint32_t channel(float value) {
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// How much of a dot covers a point at `distance` (0 at its centre, 1 at its rim): solid in its
// inner half (by area), fading to nothing at the rim.
double dotCoverage(double distance) {
    return std::min(1.0, 2.0 * (1.0 - distance * distance));
}

// A round dot of the straight `colour`, through a radial gradient whose stops follow
// dotCoverage.
void drawDot(pixman_image_t* target, int width, int height, std::array<double, 2> centre,
             double radiusX, double radiusY, const ParticleColor& colour, float opacity) {
    const double alpha = std::clamp(colour.alpha, 0.0f, 1.0f) * opacity;
    if (!(alpha > 0) || !(radiusX > 0) || !(radiusY > 0) || !std::isfinite(centre[0]) ||
        !std::isfinite(centre[1]) || !std::isfinite(radiusX) || !std::isfinite(radiusY)) {
        return;
    }
    const PixelBox box{
        floorWithin(centre[0] - radiusX, 0, width), floorWithin(centre[1] - radiusY, 0, height),
        ceilWithin(centre[0] + radiusX, 0, width), ceilWithin(centre[1] + radiusY, 0, height)};
    if (box.empty()) {
        return;
    }
    constexpr std::array<double, 8> kStopsAt = {0, 0.7071, 0.75, 0.8, 0.85, 0.9, 0.95, 1};
    std::array<pixman_gradient_stop_t, kStopsAt.size()> stops{};
    for (size_t i = 0; i < kStopsAt.size(); ++i) {
        const auto a = static_cast<uint32_t>(std::lround(alpha * dotCoverage(kStopsAt[i]) * 255));
        stops[i].x = pixman_double_to_fixed(kStopsAt[i]);
        stops[i].color = {wide(channel(colour.red)), wide(channel(colour.green)),
                          wide(channel(colour.blue)), wide(a)};
    }
    const pixman_point_fixed_t origin{0, 0};
    PixmanImage dot(pixman_image_create_radial_gradient(
        &origin, &origin, 0, pixman_fixed_1, stops.data(), static_cast<int>(stops.size())));
    const Affine pixelToDot{1 / radiusX,         0, 0, 1 / radiusY, -centre[0] / radiusX,
                            -centre[1] / radiusY};
    if (!dot || !pixelToDot.setOn(dot.get(), box.x0, box.y0)) {
        return;
    }
    pixman_image_composite32(PIXMAN_OP_OVER, dot.get(), nullptr, target, 0, 0, 0, 0, box.x0, box.y0,
                             box.x1 - box.x0, box.y1 - box.y0);
}

} // namespace

SoftwareRenderer::SoftwareRenderer() : m_textures(std::make_unique<TextureStore>()) {}

SoftwareRenderer::~SoftwareRenderer() = default;

Size SoftwareRenderer::designSize() const {
    if (m_designSize.width > 0 && m_designSize.height > 0) {
        return m_designSize;
    }
    if (const GLView* view = Director::instance().getOpenGLView()) {
        const Size design = view->getDesignResolutionSize();
        if (design.width > 0 && design.height > 0) {
            return design;
        }
    }
    return kFallbackDesignSize;
}

size_t SoftwareRenderer::cachedTextureCount() const {
    m_textures->dropExpired();
    return m_textures->entries.size();
}

namespace {

bool fitsOutput(int width, int height) {
    return width >= 1 && height >= 1 && width <= kMaxPngSide && height <= kMaxPngSide;
}

Image blankOfSize(Size pixels) {
    const double width = std::round(pixels.width);
    const double height = std::round(pixels.height);
    Image image;
    // Written so that a NaN fails too.
    if (!(width >= 1 && width <= kMaxPngSide && height >= 1 && height <= kMaxPngSide)) {
        logError("renderer: an output of %g x %g pixels is out of range (1 to %d a side)",
                 static_cast<double>(pixels.width), static_cast<double>(pixels.height),
                 kMaxPngSide);
        return image;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    return image;
}

// The pixman image over `target`'s pixels, resized to its size.
PixmanImage wrap(Image& target) {
    target.rgba.resize(static_cast<size_t>(target.width) * target.height * 4);
    return PixmanImage(pixman_image_create_bits(kPixelFormat, target.width, target.height,
                                                reinterpret_cast<uint32_t*>(target.rgba.data()),
                                                target.width * 4));
}

} // namespace

Image SoftwareRenderer::render(Node* root, Size outputPixels) {
    Image image = blankOfSize(outputPixels);
    if (image.width > 0) {
        renderInto(root, image);
    }
    return image;
}

Image SoftwareRenderer::renderFrame(Size outputPixels) {
    Image image = blankOfSize(outputPixels);
    if (image.width > 0) {
        renderFrameInto(image);
    }
    return image;
}

bool SoftwareRenderer::renderInto(Node* root, Image& target) {
    if (!fitsOutput(target.width, target.height)) {
        logError("renderer: a target of %d x %d pixels is out of range (1 to %d a side)",
                 target.width, target.height, kMaxPngSide);
        return false;
    }
    const PixmanImage canvas = wrap(target);
    pixman_fill(reinterpret_cast<uint32_t*>(target.rgba.data()), target.width, 32, 0, 0,
                target.width, target.height, kOpaqueBlack);
    const Size design = designSize();
    Surface surface{canvas.get(), target.width, target.height, {}};
    surface.worldToPixel.a = static_cast<float>(target.width) / design.width;
    surface.worldToPixel.d = -static_cast<float>(target.height) / design.height;
    surface.worldToPixel.ty = static_cast<float>(target.height);
    m_textures->startFrame();
    if (root) {
        drawTree(root, surface);
    }
    return true;
}

bool SoftwareRenderer::renderFrameInto(Image& target) {
    Director& director = Director::instance();
    if (!renderInto(director.getRunningScene(), target)) {
        return false;
    }
    const TransitionFade* fade = director.getTransition();
    if (!fade) {
        return true;
    }
    const float veil = std::clamp(fade->veilOpacity(), 0.0f, 1.0f);
    const auto black = static_cast<uint32_t>(std::lround(veil * 255.0f));
    if (black == 0) {
        return true;
    }
    const PixmanImage canvas = wrap(target);
    const PixmanImage shade = solid(0, 0, 0, black);
    pixman_image_composite32(PIXMAN_OP_OVER, shade.get(), nullptr, canvas.get(), 0, 0, 0, 0, 0, 0,
                             target.width, target.height);
    return true;
}

void SoftwareRenderer::drawTree(Node* root, Surface& surface) {
    if (!isShown(root)) {
        return;
    }
    m_order.clear();
    root->collectDrawOrder(m_order);
    for (Node* node : m_order) {
        if (isShown(node)) {
            drawNode(node, surface);
        }
    }
}

void SoftwareRenderer::drawNode(Node* node, Surface& surface) {
    const uint8_t opacity = node->getDisplayedOpacity();
    if (opacity == 0) {
        return;
    }
    if (auto* system = dynamic_cast<ParticleSystem*>(node)) {
        drawParticles(system, surface, opacity / 255.0f);
        return;
    }
    Texture2D* texture = nullptr;
    bool flippedX = false;
    Rect local{{0, 0}, node->getContentSize()};
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        texture = sprite->getTexture();
        flippedX = sprite->isFlippedX();
    } else if (auto* timer = dynamic_cast<ProgressTimer*>(node)) {
        // The display shows its sprite's picture in its own place; the sprite's own visibility,
        // opacity and place belong to the tree it is in, if any.
        if (Sprite* shown = timer->getSprite()) {
            texture = shown->getTexture();
            flippedX = shown->isFlippedX();
        }
        local = timer->getVisibleRect();
    }
    if (!texture) {
        return;
    }
    TextureStore::Entry* picture = m_textures->find(texture);
    if (!picture) {
        return;
    }
    const Affine nodeToPixel(node->getNodeToWorldTransform().then(surface.worldToPixel));
    drawPicture(surface.target, surface.width, surface.height, nodeToPixel, node->getContentSize(),
                local, picture->image.get(), picture->width, picture->height, picture->opaque,
                flippedX, opacity, picture->placements, m_textures->frame);
}

void SoftwareRenderer::drawParticles(ParticleSystem* system, Surface& surface, float opacity) {
    const Node* parent = system->getParent();
    const Affine parentToPixel(
        (parent ? parent->getNodeToWorldTransform() : AffineTransform::identity())
            .then(surface.worldToPixel));
    // A dot stays round in its parent's space; rotation is not needed for a round shape.
    const double scaleX = std::hypot(parentToPixel.a, parentToPixel.b);
    const double scaleY = std::hypot(parentToPixel.c, parentToPixel.d);
    for (const ParticleSystem::Particle& particle : system->getParticles()) {
        if (!(particle.size > 0)) {
            continue;
        }
        // Dots under a pixel across are kept at about a pixel so they still show.
        const double radiusX = std::max(0.75, particle.size * 0.5 * scaleX);
        const double radiusY = std::max(0.75, particle.size * 0.5 * scaleY);
        drawDot(surface.target, surface.width, surface.height,
                parentToPixel.apply(particle.position.x, particle.position.y), radiusX, radiusY,
                particle.color, opacity);
    }
}

} // namespace engine

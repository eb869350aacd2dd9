#include "engine/render/SoftwareRenderer.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/TransitionFade.h"
#include "engine/render/DotImageCache.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/PixmanSupport.h"
#include "engine/render/StillLayer.h"
#include "engine/render/TextureStore.h"
#include "engine/render/TurnedSampler.h"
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
#include <optional>

namespace engine {

using render::Affine;
using render::DotImageCache;
using render::DrawItem;
using render::kPixelFormat;
using render::PixelBox;
using render::PixmanImage;
using render::Placement;
using render::TextureStore;

namespace {

constexpr Size kFallbackDesignSize{960, 640};
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// Below this a scale or coefficient counts as zero.
constexpr double kTiny = 1e-7;

using render::ceilWithin;
using render::floorWithin;
using render::solid;

// Whether the node and every ancestor are visible.
bool isShown(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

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

// The entry's picture resampled through `pixelToTexel` into a new image of `width` x `height`
// (edgeless: with nothing past its edges, by TurnedSampler where it can; else pixman's bilinear
// with the edge texels carried on). Null when there is no memory for it.
PixmanImage resampled(TextureStore::Entry& entry, const pixman_transform_t& pixelToTexel, int width,
                      int height, bool edgeless) {
    PixmanImage copy(pixman_image_create_bits(kPixelFormat, width, height, nullptr, 0));
    if (!copy) {
        return copy;
    }
    if (edgeless) {
        const render::TurnedSampler sampler(reinterpret_cast<const uint32_t*>(entry.pixels.data()),
                                            entry.width, entry.height);
        if (sampler.sample(pixelToTexel, pixman_image_get_data(copy.get()), width, height)) {
            return copy;
        }
    }
    pixman_image_t* picture = entry.image.get();
    if (!pixman_image_set_transform(picture, &pixelToTexel)) {
        return nullptr;
    }
    pixman_image_set_filter(picture, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    if (edgeless) {
        pixman_image_set_repeat(picture, PIXMAN_REPEAT_NONE);
    }
    pixman_image_composite32(PIXMAN_OP_SRC, picture, nullptr, copy.get(), 0, 0, 0, 0, 0, 0, width,
                             height);
    pixman_image_set_repeat(picture, PIXMAN_REPEAT_PAD);
    return copy;
}

// The copy of the entry's picture resampled through `pixelToTexel` over `box` (edgeless: with
// nothing past its edges), when the same placement was drawn before and is still kept, or the
// frame is drawn whole; null otherwise (the first time, which only marks the placement) and
// when the copies' budget is spent.
pixman_image_t* placedCopy(TextureStore& store, TextureStore::Entry& entry,
                           const Affine& pixelToTexel, const PixelBox& box, bool edgeless) {
    Placement wanted;
    if (box.empty() || !pixelToTexel.fixedFrom(box.x0, box.y0, wanted.pixelToTexel)) {
        return nullptr;
    }
    wanted.width = box.x1 - box.x0;
    wanted.height = box.y1 - box.y0;
    wanted.edgeless = edgeless;
    wanted.lastFrame = store.frame();
    std::vector<Placement>& placements = entry.placements;
    auto found = std::find_if(placements.begin(), placements.end(),
                              [&wanted](const Placement& p) { return p.near(wanted); });
    if (found == placements.end()) {
        placements.push_back(std::move(wanted));
        if (!store.drawnWhole()) {
            return nullptr;
        }
        found = std::prev(placements.end());
    }
    if (found->lastFrame != store.frame()) {
        found->interval = store.frame() - found->lastFrame;
    }
    found->lastFrame = store.frame();
    if (!found->copy) {
        const size_t bytes = static_cast<size_t>(found->width) * found->height * 4;
        if (!store.roomForCopy(bytes, found->worth())) {
            return nullptr;
        }
        PixmanImage copy =
            resampled(entry, found->pixelToTexel, found->width, found->height, edgeless);
        if (!copy) {
            return nullptr;
        }
        found->copy = std::move(copy);
        store.addCopy(bytes);
    }
    return found->copy.get();
}

} // namespace

// The output being drawn and how design points land on it.
struct SoftwareRenderer::Surface {
    int width;
    int height;
    AffineTransform worldToPixel; // design points (y up) to pixels (y down, top-left origin)
};

// What the renderer keeps from frame to frame.
struct SoftwareRenderer::Parts {
    explicit Parts(size_t pictureBudget) : textures(pictureBudget) {}

    TextureStore textures;
    DotImageCache dots;
    render::FrameDamage damage;
    render::StillLayer still;
    std::vector<DrawItem> items; // this frame's, in drawing order
};

namespace {

// Where a picture item lands: the map from pixels to its texels, its corners in pixels (held to
// the output when turned) and the pixels it covers.
struct PicturePlan {
    Affine pixelToTexel;
    Polygon corners;
    PixelBox box;
    bool axisAligned = true;
};

// The part `local` of a node's content rectangle `content`, showing the whole picture stretched
// over the content rectangle (mirrored when `flippedX`), through `nodeToPixel`. An axis-aligned
// part covers the pixels whose centres it holds; a turned one its pixels touched, to be clipped
// with antialiased edges. Nothing when it covers no pixel.
std::optional<PicturePlan> planPicture(const DrawItem& item, const TextureStore::Entry& picture,
                                       int width, int height) {
    const Affine& nodeToPixel = item.nodeToPixel;
    const Size content = item.content;
    const Rect local = item.local;
    if (content.width <= 0 || content.height <= 0 || local.size.width <= 0 ||
        local.size.height <= 0 || item.opacity == 0 || !(std::abs(nodeToPixel.det()) >= kTiny)) {
        return std::nullopt;
    }
    // Node space (y up, origin bottom-left of the content) to texel space (y down).
    const double texPerPointX = picture.width / static_cast<double>(content.width);
    const double texPerPointY = picture.height / static_cast<double>(content.height);
    const Affine nodeToTexel{item.flippedX ? -texPerPointX : texPerPointX,
                             0,
                             0,
                             -texPerPointY,
                             item.flippedX ? static_cast<double>(picture.width) : 0.0,
                             static_cast<double>(picture.height)};
    PicturePlan plan;
    plan.pixelToTexel = nodeToPixel.inverted().then(nodeToTexel);
    plan.corners = {nodeToPixel.apply(local.minX(), local.minY()),
                    nodeToPixel.apply(local.maxX(), local.minY()),
                    nodeToPixel.apply(local.maxX(), local.maxY()),
                    nodeToPixel.apply(local.minX(), local.maxY())};
    for (const auto& p : plan.corners) {
        if (!std::isfinite(p[0]) || !std::isfinite(p[1])) {
            return std::nullopt;
        }
    }
    plan.axisAligned = std::abs(nodeToPixel.b) < kTiny && std::abs(nodeToPixel.c) < kTiny;
    if (plan.axisAligned) {
        plan.box = centresWithin(plan.corners, width, height);
    } else {
        // Held to the output first, so that a picture scaled far past it stays within pixman's
        // fixed point.
        plan.corners = clipToOutput(std::move(plan.corners), width, height);
        if (plan.corners.size() < 3) {
            return std::nullopt;
        }
        PixelBox& box = plan.box;
        box = {width, height, 0, 0};
        for (const auto& p : plan.corners) {
            box.x0 = std::min(box.x0, floorWithin(p[0], 0, width));
            box.y0 = std::min(box.y0, floorWithin(p[1], 0, height));
            box.x1 = std::max(box.x1, ceilWithin(p[0], 0, width));
            box.y1 = std::max(box.y1, ceilWithin(p[1], 0, height));
        }
    }
    if (plan.box.empty()) {
        return std::nullopt;
    }
    return plan;
}

// A turned picture with no copy kept: resampled by TurnedSampler into the store's scratch
// pixels of the box's size, then composited as a copy is. False when the sampler cannot take
// its map (pixman's own path then draws it).
bool drawTurnedOnce(pixman_image_t* target, const TextureStore::Entry& entry,
                    const Affine& pixelToTexel, const PixelBox& box, pixman_image_t* mask,
                    TextureStore& store) {
    pixman_transform_t fixed;
    if (!pixelToTexel.fixedFrom(box.x0, box.y0, fixed)) {
        return false;
    }
    const int width = box.x1 - box.x0;
    const int height = box.y1 - box.y0;
    uint32_t* pixels = store.scratch(static_cast<size_t>(width) * static_cast<size_t>(height));
    const render::TurnedSampler sampler(reinterpret_cast<const uint32_t*>(entry.pixels.data()),
                                        entry.width, entry.height);
    if (!pixels || !sampler.sample(fixed, pixels, width, height)) {
        return false;
    }
    const PixmanImage once(
        pixman_image_create_bits(kPixelFormat, width, height, pixels, width * 4));
    if (!once) {
        return false;
    }
    pixman_image_composite32(PIXMAN_OP_OVER, once.get(), mask, target, 0, 0, 0, 0, box.x0, box.y0,
                             width, height);
    return true;
}

void drawPicture(pixman_image_t* target, int width, int height, const DrawItem& item,
                 TextureStore& store, TextureStore::Entry& entry) {
    const std::optional<PicturePlan> planned = planPicture(item, entry, width, height);
    if (!planned) {
        return;
    }
    const PicturePlan& plan = *planned;
    const PixelBox& box = plan.box;
    const Affine& pixelToTexel = plan.pixelToTexel;
    pixman_image_t* picture = entry.image.get();
    // A turned picture shown whole needs no mask of its own: sampled with nothing beyond its
    // edges, its rim fades over a texel as an antialiased edge would. A part of one (a bar's
    // uncovered part) is cut by a mask of its corners.
    const bool turnedWhole = !plan.axisAligned && item.local == Rect{{0, 0}, item.content};
    PixmanImage mask;
    if (!plan.axisAligned && !turnedWhole) {
        mask = coverageMask(plan.corners, box, item.opacity);
    } else if (item.opacity != 255) {
        mask = solid(0, 0, 0, item.opacity);
    }
    if (turnedWhole) {
        if (pixman_image_t* copy = placedCopy(store, entry, pixelToTexel, box, true)) {
            pixman_image_composite32(PIXMAN_OP_OVER, copy, mask.get(), target, 0, 0, 0, 0, box.x0,
                                     box.y0, box.x1 - box.x0, box.y1 - box.y0);
            return;
        }
        if (drawTurnedOnce(target, entry, pixelToTexel, box, mask.get(), store)) {
            return;
        }
        if (!pixelToTexel.setOn(picture, box.x0, box.y0)) {
            return;
        }
        pixman_image_set_repeat(picture, PIXMAN_REPEAT_NONE);
        pixman_image_set_filter(picture, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_OVER, picture, mask.get(), target, 0, 0, 0, 0, box.x0,
                                 box.y0, box.x1 - box.x0, box.y1 - box.y0);
        pixman_image_set_repeat(picture, PIXMAN_REPEAT_PAD);
        return;
    }

    // An opaque picture drawn whole replaces what is beneath: pixman's plain copy.
    const pixman_op_t op = entry.opaque && !mask ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    int sourceX = 0;
    int sourceY = 0;
    const bool nearest = isOneTexelAPixel(pixelToTexel);
    if (plan.axisAligned && !nearest) {
        const Affine& nodeToPixel = item.nodeToPixel;
        const Polygon whole = {nodeToPixel.apply(0, 0), nodeToPixel.apply(item.content.width, 0),
                               nodeToPixel.apply(item.content.width, item.content.height),
                               nodeToPixel.apply(0, item.content.height)};
        // The copy holds the whole picture's pixels within the output (a background that fills
        // the screen, a bar of which a part shows), so that any part of it drawn takes from it.
        const PixelBox wholeBox = centresWithin(whole, width, height);
        if (pixman_image_t* copy = placedCopy(store, entry, pixelToTexel, wholeBox, false)) {
            pixman_image_composite32(op, copy, mask.get(), target, box.x0 - wholeBox.x0,
                                     box.y0 - wholeBox.y0, 0, 0, box.x0, box.y0, box.x1 - box.x0,
                                     box.y1 - box.y0);
            return;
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

// A round dot in its straight colour, blended through its size's coverage mask.
void drawDot(pixman_image_t* target, const DrawItem& item, DotImageCache& dots) {
    const DotImageCache::Dot dot = item.mask ? DotImageCache::Dot{item.mask, item.maskBox}
                                             : dots.find(item.centre, item.radiusX, item.radiusY);
    pixman_image_t* colour = dots.colour(item.colour);
    if (!dot.mask || !colour) {
        return;
    }
    const PixelBox& box = item.bounds;
    pixman_image_composite32(PIXMAN_OP_OVER, colour, dot.mask, target, 0, 0, box.x0 - dot.box.x0,
                             box.y0 - dot.box.y0, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

void drawItem(pixman_image_t* target, int width, int height, const DrawItem& item,
              TextureStore& textures, DotImageCache& dots) {
    switch (item.kind) {
    case DrawItem::Kind::Picture:
        // The entry outlives the frame: textures are dropped only when a frame starts.
        drawPicture(target, width, height, item, textures,
                    *static_cast<TextureStore::Entry*>(const_cast<void*>(item.picture)));
        break;
    case DrawItem::Kind::Dot:
        drawDot(target, item, dots);
        break;
    case DrawItem::Kind::Veil: {
        const PixmanImage shade = solid(0, 0, 0, item.opacity);
        pixman_image_composite32(PIXMAN_OP_OVER, shade.get(), nullptr, target, 0, 0, 0, 0, 0, 0,
                                 width, height);
        break;
    }
    }
}

} // namespace

SoftwareRenderer::SoftwareRenderer() : SoftwareRenderer(TextureStore::kDefaultBudgetBytes) {}

SoftwareRenderer::SoftwareRenderer(size_t pictureBudgetBytes)
    : m_parts(std::make_unique<Parts>(pictureBudgetBytes)) {}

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

void SoftwareRenderer::forgetLastFrame() {
    m_parts->damage.forget();
}

size_t SoftwareRenderer::cachedTextureCount() const {
    m_parts->textures.dropExpired();
    return m_parts->textures.count();
}

size_t SoftwareRenderer::pictureBytes() const {
    m_parts->textures.dropExpired();
    return m_parts->textures.bytesHeld();
}

size_t SoftwareRenderer::pictureBudget() const {
    return m_parts->textures.budget();
}

size_t SoftwareRenderer::resampledBytes() const {
    return m_parts->textures.copyBytesHeld();
}

size_t SoftwareRenderer::resampledBudget() const {
    return TextureStore::kCopyBudgetBytes;
}

size_t SoftwareRenderer::cachedDotCount() const {
    return m_parts->dots.maskCount();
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
        drawFrame(root, image, 0, true);
    }
    return image;
}

Image SoftwareRenderer::renderFrame(Size outputPixels) {
    Image image = blankOfSize(outputPixels);
    if (image.width > 0) {
        forgetLastFrame();
        renderFrameInto(image);
    }
    return image;
}

bool SoftwareRenderer::renderInto(Node* root, Image& target) {
    return drawFrame(root, target, 0, false);
}

bool SoftwareRenderer::renderFrameInto(Image& target) {
    Director& director = Director::instance();
    const TransitionFade* fade = director.getTransition();
    const float veil = fade ? std::clamp(fade->veilOpacity(), 0.0f, 1.0f) : 0.0f;
    return drawFrame(director.getRunningScene(), target,
                     static_cast<uint32_t>(std::lround(veil * 255.0f)), false);
}

bool SoftwareRenderer::drawFrame(Node* root, Image& target, uint32_t veil, bool fresh) {
    m_changed.clear();
    if (!fitsOutput(target.width, target.height)) {
        logError("renderer: a target of %d x %d pixels is out of range (1 to %d a side)",
                 target.width, target.height, kMaxPngSide);
        return false;
    }
    const PixmanImage canvas = wrap(target);
    if (!canvas) {
        logError("renderer: no memory for a target of %d x %d pixels", target.width, target.height);
        return false;
    }
    Parts& parts = *m_parts;
    parts.textures.startFrame();
    parts.dots.startFrame();
    const Size design = designSize();
    Surface surface{target.width, target.height, {}};
    surface.worldToPixel.a = static_cast<float>(target.width) / design.width;
    surface.worldToPixel.d = -static_cast<float>(target.height) / design.height;
    surface.worldToPixel.ty = static_cast<float>(target.height);
    parts.items.clear();
    if (root) {
        collect(root, surface);
    }
    if (veil > 0) {
        DrawItem shade;
        shade.kind = DrawItem::Kind::Veil;
        shade.bounds = {0, 0, target.width, target.height};
        shade.opacity = veil;
        parts.items.push_back(shade);
    }

    pixman_region32_t damage;
    pixman_region32_init(&damage);
    const bool partial = !fresh && parts.damage.since(parts.items, target, &damage);
    if (!partial) {
        pixman_region32_fini(&damage);
        pixman_region32_init_rect(&damage, 0, 0, static_cast<unsigned>(target.width),
                                  static_cast<unsigned>(target.height));
    }
    // A picture of its own (render(): a screenshot) keeps to resampling each picture once, as it
    // is drawn; a frame of the window's or the app's drawn whole keeps its copies at once.
    pixman_box32_t whole{0, 0, target.width, target.height};
    parts.textures.setDrawnWhole(!fresh && pixman_region32_contains_rectangle(&damage, &whole) ==
                                               PIXMAN_REGION_IN);
    const auto draw = [&](pixman_image_t* into, const DrawItem& item) {
        drawItem(into, target.width, target.height, item, parts.textures, parts.dots);
    };
    const size_t still =
        parts.still.prepare(parts.items, partial ? parts.damage.unchangedStart() : 0, target.width,
                            target.height, draw);
    int count = 0;
    const pixman_box32_t* rects = pixman_region32_rectangles(&damage, &count);
    for (int i = 0; i < count; ++i) {
        m_changed.push_back(
            {rects[i].x1, rects[i].y1, rects[i].x2 - rects[i].x1, rects[i].y2 - rects[i].y1});
    }
    if (count > 0) {
        // Where the frame is drawn again it starts from the still layer (or black), then every
        // item above it that reaches there: one wholly within goes straight onto the pixels, one
        // that reaches past through the clip, so that what stays from the last frame is kept.
        if (still > 0) {
            parts.still.copyTo(target.rgba.data(), rects, count);
        } else {
            auto* pixels = reinterpret_cast<uint32_t*>(target.rgba.data());
            for (int i = 0; i < count; ++i) {
                pixman_fill(pixels, target.width, 32, rects[i].x1, rects[i].y1,
                            rects[i].x2 - rects[i].x1, rects[i].y2 - rects[i].y1, kOpaqueBlack);
            }
        }
        const PixmanImage clipped = wrap(target);
        pixman_image_set_clip_region32(clipped.get(), &damage);
        for (size_t i = still; i < parts.items.size(); ++i) {
            const DrawItem& item = parts.items[i];
            const pixman_region_overlap_t overlap =
                partial ? parts.damage.overlap(item.bounds) : PIXMAN_REGION_IN;
            if (overlap != PIXMAN_REGION_OUT) {
                draw(overlap == PIXMAN_REGION_IN ? canvas.get() : clipped.get(), item);
            }
        }
    }
    pixman_region32_fini(&damage);
    parts.damage.remember(parts.items, target);
    return true;
}

void SoftwareRenderer::collect(Node* root, const Surface& surface) {
    if (!isShown(root)) {
        return;
    }
    m_order.clear();
    root->collectDrawOrder(m_order);
    for (Node* node : m_order) {
        if (isShown(node)) {
            collectNode(node, surface);
        }
    }
}

void SoftwareRenderer::collectNode(Node* node, const Surface& surface) {
    const uint8_t opacity = node->getDisplayedOpacity();
    if (opacity == 0) {
        return;
    }
    if (auto* system = dynamic_cast<ParticleSystem*>(node)) {
        collectParticles(system, surface, opacity / 255.0f);
        return;
    }
    Texture2D* texture = nullptr;
    DrawItem item;
    item.local = Rect{{0, 0}, node->getContentSize()};
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        texture = sprite->getTexture();
        item.flippedX = sprite->isFlippedX();
    } else if (auto* timer = dynamic_cast<ProgressTimer*>(node)) {
        // The display shows its sprite's picture in its own place; the sprite's own visibility,
        // opacity and place belong to the tree it is in, if any.
        if (Sprite* shown = timer->getSprite()) {
            texture = shown->getTexture();
            item.flippedX = shown->isFlippedX();
        }
        item.local = timer->getVisibleRect();
    }
    if (!texture) {
        return;
    }
    TextureStore::Entry* picture = m_parts->textures.find(texture);
    if (!picture) {
        return;
    }
    item.picture = picture;
    item.serial = picture->serial;
    item.nodeToPixel = Affine(node->getNodeToWorldTransform().then(surface.worldToPixel));
    item.content = node->getContentSize();
    item.opacity = opacity;
    if (const auto plan = planPicture(item, *picture, surface.width, surface.height)) {
        item.bounds = plan->box;
        m_parts->items.push_back(item);
    }
}

void SoftwareRenderer::collectParticles(ParticleSystem* system, const Surface& surface,
                                        float opacity) {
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
        DrawItem dot;
        dot.kind = DrawItem::Kind::Dot;
        // Dots under a pixel across are kept at about a pixel so they still show.
        dot.radiusX = std::max(0.75, particle.size * 0.5 * scaleX);
        dot.radiusY = std::max(0.75, particle.size * 0.5 * scaleY);
        dot.centre = parentToPixel.apply(particle.position.x, particle.position.y);
        const ParticleColor& colour = particle.color;
        const double alpha = std::clamp(colour.alpha, 0.0f, 1.0f) * opacity;
        if (!(alpha > 0) || !std::isfinite(dot.centre[0]) || !std::isfinite(dot.centre[1]) ||
            !std::isfinite(dot.radiusX) || !std::isfinite(dot.radiusY)) {
            continue;
        }
        dot.colour = {channel(colour.red), channel(colour.green), channel(colour.blue),
                      static_cast<uint32_t>(std::lround(alpha * 255))};
        if (dot.colour[3] == 0) {
            continue;
        }
        const DotImageCache::Dot drawn = m_parts->dots.find(dot.centre, dot.radiusX, dot.radiusY);
        dot.bounds = {std::clamp(drawn.box.x0, 0, surface.width),
                      std::clamp(drawn.box.y0, 0, surface.height),
                      std::clamp(drawn.box.x1, 0, surface.width),
                      std::clamp(drawn.box.y1, 0, surface.height)};
        if (DotImageCache::kept(dot.radiusX, dot.radiusY)) {
            dot.mask = drawn.mask;
            dot.maskBox = drawn.box;
        }
        if (drawn.mask && !dot.bounds.empty()) {
            m_parts->items.push_back(dot);
        }
    }
}

} // namespace engine

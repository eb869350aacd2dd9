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

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace engine {

namespace {

constexpr Size kFallbackDesignSize{960, 640};
constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// Below this a scale or coefficient counts as zero.
constexpr float kTiny = 1e-7f;

// Pixels are RGBA bytes in memory; packed into a uint32_t they read R | G << 8 | B << 16 | A << 24
// on the little-endian machines we build for. Two channels are worked on at once in the lanes of
// 0x00FF00FF, each lane wide enough for a byte times 256.
constexpr uint32_t kLanes = 0x00FF00FFu;

// round(x / 255) in both lanes, for lane values up to 255 * 255.
inline uint32_t divideLanesBy255(uint32_t x) {
    x += 0x00800080u;
    return ((x + ((x >> 8) & kLanes)) >> 8) & kLanes;
}

// Every channel times `factor` / 255 (factor 0..255), rounded.
inline uint32_t scalePixel(uint32_t pixel, uint32_t factor) {
    const uint32_t rb = divideLanesBy255((pixel & kLanes) * factor);
    const uint32_t ga = divideLanesBy255(((pixel >> 8) & kLanes) * factor);
    return rb | (ga << 8);
}

// a + (b - a) * weight / 256, per channel, weight 0..256.
inline uint32_t lerpPixel(uint32_t a, uint32_t b, uint32_t weight) {
    const uint32_t keep = 256 - weight;
    const uint32_t rb = (((a & kLanes) * keep + (b & kLanes) * weight) >> 8) & kLanes;
    const uint32_t ga = ((((a >> 8) & kLanes) * keep + ((b >> 8) & kLanes) * weight)) & ~kLanes;
    return rb | ga;
}

// Premultiplied `source` over `destination`.
inline uint32_t over(uint32_t source, uint32_t destination) {
    const uint32_t alpha = source >> 24;
    if (alpha == 255) {
        return source;
    }
    return source + scalePixel(destination, 255 - alpha);
}

inline uint32_t premultiply(uint32_t straight) {
    const uint32_t alpha = straight >> 24;
    if (alpha == 255) {
        return straight;
    }
    return (scalePixel(straight, alpha) & 0x00FFFFFFu) | (alpha << 24);
}

inline uint32_t load(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

inline void store(uint8_t* at, uint32_t value) {
    std::memcpy(at, &value, 4);
}

// A premultiplied texel at `opacity` (0..255) over the pixel at `out`.
inline void blendInto(uint8_t* out, uint32_t texel, uint32_t opacity) {
    if (opacity != 255) {
        texel = scalePixel(texel, opacity);
    }
    if ((texel >> 24) != 0) {
        store(out, over(texel, load(out)));
    }
}

// The x range [from, to) of pixel centres on one row for which `base + slope * x` lies in
// [low, high); narrows the range already given.
inline void clipSpan(double slope, double base, double low, double high, double& from, double& to) {
    if (std::abs(slope) < kTiny) {
        if (base < low || base >= high) {
            to = from;
        }
        return;
    }
    double a = (low - base) / slope;
    double b = (high - base) / slope;
    if (a > b) {
        std::swap(a, b);
    }
    from = std::max(from, a);
    to = std::min(to, b);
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

} // namespace

// The output being drawn and how design points land on it.
struct SoftwareRenderer::Surface {
    uint8_t* pixels;
    int width;
    int height;
    AffineTransform worldToPixel; // design points (y up) to pixels (y down, top-left origin)
};

// Premultiplied pictures, by texture. An entry holds its texture weakly, so it never keeps one
// alive, and an entry whose texture is gone (or whose address a new texture reuses) is rebuilt.
struct SoftwareRenderer::TextureStore {
    struct Entry {
        WeakPtr<Texture2D> texture;
        int width = 0;
        int height = 0;
        bool opaque = false; // every texel's alpha is 255
        std::vector<uint32_t> texels;
    };

    const Entry* find(Texture2D* texture) {
        auto it = entries.find(texture);
        if (it != entries.end() && it->second.texture.get() == texture) {
            return it->second.texels.empty() ? nullptr : &it->second;
        }
        Entry entry;
        entry.texture = texture;
        // A picture that cannot be decoded is remembered as empty and drawn as nothing; the
        // decoder has said why, once.
        if (const Image* image = texture->getImage();
            image && image->width > 0 && image->height > 0 &&
            image->rgba.size() == static_cast<size_t>(image->width) * image->height * 4) {
            entry.width = image->width;
            entry.height = image->height;
            entry.texels.resize(static_cast<size_t>(image->width) * image->height);
            uint32_t alphaAll = 0xFF000000u;
            for (size_t i = 0; i < entry.texels.size(); ++i) {
                entry.texels[i] = premultiply(load(&image->rgba[i * 4]));
                alphaAll &= entry.texels[i];
            }
            entry.opaque = alphaAll == 0xFF000000u;
        }
        Entry& kept = entries[texture] = std::move(entry);
        return kept.texels.empty() ? nullptr : &kept;
    }

    void dropExpired() {
        std::erase_if(entries, [](const auto& item) { return item.second.texture.expired(); });
    }

    std::unordered_map<const Texture2D*, Entry> entries;
};

namespace {

// Draws the part `local` of a node's content rectangle `content`, showing the whole picture
// stretched over the content rectangle (mirrored when `flippedX`), through `nodeToPixel`.
void drawPicture(uint8_t* pixels, int width, int height, const AffineTransform& nodeToPixel,
                 Size content, Rect local, const uint32_t* texels, int texWidth, int texHeight,
                 bool opaqueTexels, bool flippedX, uint32_t opacity,
                 std::vector<uint32_t>& scratch) {
    if (content.width <= 0 || content.height <= 0 || local.size.width <= 0 ||
        local.size.height <= 0 || opacity == 0) {
        return;
    }
    const float det = nodeToPixel.a * nodeToPixel.d - nodeToPixel.b * nodeToPixel.c;
    if (std::abs(det) < kTiny) {
        return;
    }
    const AffineTransform pixelToNode = nodeToPixel.inverted();
    // Node space (y up, origin bottom-left of the content) to texel space (y down).
    AffineTransform nodeToTexel;
    const float texPerPointX = static_cast<float>(texWidth) / content.width;
    const float texPerPointY = static_cast<float>(texHeight) / content.height;
    nodeToTexel.a = flippedX ? -texPerPointX : texPerPointX;
    nodeToTexel.tx = flippedX ? static_cast<float>(texWidth) : 0;
    nodeToTexel.d = -texPerPointY;
    nodeToTexel.ty = static_cast<float>(texHeight);
    const AffineTransform pixelToTexel = pixelToNode.then(nodeToTexel);

    const Rect bounds = nodeToPixel.applyToRect(local);
    if (!std::isfinite(bounds.minX()) || !std::isfinite(bounds.minY()) ||
        !std::isfinite(bounds.maxX()) || !std::isfinite(bounds.maxY())) {
        return;
    }
    const int rowFrom = floorWithin(bounds.minY(), 0, height);
    const int rowTo = ceilWithin(bounds.maxY(), 0, height);
    const int columnFrom = floorWithin(bounds.minX(), 0, width);
    const int columnTo = ceilWithin(bounds.maxX(), 0, width);
    if (rowFrom >= rowTo || columnFrom >= columnTo) {
        return;
    }

    // One texel to one pixel, axis-aligned: nearest sampling is exact and faster.
    const auto isUnit = [](float v) { return std::abs(std::abs(v) - 1.0f) < 1e-4f; };
    const bool nearest = isUnit(pixelToTexel.a) && isUnit(pixelToTexel.d) &&
                         std::abs(pixelToTexel.b) < 1e-4f && std::abs(pixelToTexel.c) < 1e-4f;
    const int32_t stepU = static_cast<int32_t>(std::lround(pixelToTexel.a * 65536.0));
    const int32_t stepV = static_cast<int32_t>(std::lround(pixelToTexel.b * 65536.0));
    const int32_t maxU = texWidth - 1;
    const int32_t maxV = texHeight - 1;

    for (int row = rowFrom; row < rowTo; ++row) {
        const double y = row + 0.5;
        // Pixel centres x of this row whose node-space point is inside `local`.
        double from = columnFrom + 0.5;
        double to = columnTo + 0.5;
        clipSpan(pixelToNode.a, pixelToNode.c * y + pixelToNode.tx, local.minX(), local.maxX(),
                 from, to);
        clipSpan(pixelToNode.b, pixelToNode.d * y + pixelToNode.ty, local.minY(), local.maxY(),
                 from, to);
        const int first = ceilWithin(from - 0.5, columnFrom, columnTo);
        const int last = ceilWithin(to - 0.5, columnFrom, columnTo);
        if (first >= last) {
            continue;
        }
        const double x = first + 0.5;
        const double u = pixelToTexel.a * x + pixelToTexel.c * y + pixelToTexel.tx;
        const double v = pixelToTexel.b * x + pixelToTexel.d * y + pixelToTexel.ty;
        uint8_t* out = pixels + (static_cast<size_t>(row) * width + first) * 4;
        if (nearest) {
            // Texel i covers [i, i + 1): sample where the pixel centre falls. The row of texels
            // is the same across the span, and the column steps by one.
            const int32_t tv = std::clamp(static_cast<int32_t>(std::floor(v)), 0, maxV);
            const uint32_t* texelRow = texels + static_cast<size_t>(tv) * texWidth;
            const int32_t tu = static_cast<int32_t>(std::floor(u));
            const int32_t step = stepU > 0 ? 1 : -1;
            const int32_t count = last - first;
            if (step > 0 && opaqueTexels && opacity == 255 && tu >= 0 && tu + count <= texWidth) {
                std::memcpy(out, texelRow + tu, static_cast<size_t>(count) * 4);
                continue;
            }
            for (int32_t i = 0; i < count; ++i, out += 4) {
                blendInto(out, texelRow[std::clamp(tu + step * i, 0, maxU)], opacity);
            }
            continue;
        }
        // Bilinear between the four texel centres around the sample point.
        int32_t fu = static_cast<int32_t>(std::lround((u - 0.5) * 65536.0));
        int32_t fv = static_cast<int32_t>(std::lround((v - 0.5) * 65536.0));
        const int32_t count = last - first;
        if (stepV == 0) {
            // Axis-aligned (any exact fit): the two texel rows and their weight hold across the
            // span, so the rows are blended once for the columns the span reaches.
            const int32_t iv = fv >> 16;
            const uint32_t wv = (static_cast<uint32_t>(fv) >> 8) & 0xFFu;
            const uint32_t* row0 = texels + static_cast<size_t>(std::clamp(iv, 0, maxV)) * texWidth;
            const uint32_t* row1 =
                texels + static_cast<size_t>(std::clamp(iv + 1, 0, maxV)) * texWidth;
            const int32_t endU = fu + stepU * (count - 1);
            const int32_t low = std::clamp(std::min(fu, endU) >> 16, 0, maxU);
            const int32_t high = std::clamp((std::max(fu, endU) >> 16) + 1, 0, maxU);
            scratch.resize(static_cast<size_t>(high - low) + 1);
            for (int32_t t = low; t <= high; ++t) {
                scratch[static_cast<size_t>(t - low)] = lerpPixel(row0[t], row1[t], wv);
            }
            const uint32_t* mixed = scratch.data() - low;
            const auto sample = [&fu, mixed, maxU, stepU] {
                const int32_t iu = fu >> 16;
                const uint32_t wu = (static_cast<uint32_t>(fu) >> 8) & 0xFFu;
                fu += stepU;
                return lerpPixel(mixed[std::clamp(iu, 0, maxU)], mixed[std::clamp(iu + 1, 0, maxU)],
                                 wu);
            };
            if (opaqueTexels && opacity == 255) {
                for (int32_t i = 0; i < count; ++i, out += 4) {
                    store(out, sample());
                }
            } else {
                for (int32_t i = 0; i < count; ++i, out += 4) {
                    blendInto(out, sample(), opacity);
                }
            }
            continue;
        }
        for (int32_t i = 0; i < count; ++i, out += 4) {
            const int32_t iu = fu >> 16;
            const int32_t iv = fv >> 16;
            const uint32_t wu = (static_cast<uint32_t>(fu) >> 8) & 0xFFu;
            const uint32_t wv = (static_cast<uint32_t>(fv) >> 8) & 0xFFu;
            fu += stepU;
            fv += stepV;
            const int32_t u0 = std::clamp(iu, 0, maxU);
            const int32_t u1 = std::clamp(iu + 1, 0, maxU);
            const uint32_t* row0 = texels + static_cast<size_t>(std::clamp(iv, 0, maxV)) * texWidth;
            const uint32_t* row1 =
                texels + static_cast<size_t>(std::clamp(iv + 1, 0, maxV)) * texWidth;
            blendInto(
                out,
                lerpPixel(lerpPixel(row0[u0], row0[u1], wu), lerpPixel(row1[u0], row1[u1], wu), wv),
                opacity);
        }
    }
}

inline uint32_t channel(float value) {
    return static_cast<uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A round dot, solid in its inner half and fading to nothing at its rim; `colour` is straight.
void drawDot(uint8_t* pixels, int width, int height, Vec2 centre, float radiusX, float radiusY,
             const ParticleColor& colour, float opacity) {
    const float alpha = std::clamp(colour.alpha, 0.0f, 1.0f) * opacity;
    if (alpha <= 0 || radiusX <= 0 || radiusY <= 0) {
        return;
    }
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(radiusX) ||
        !std::isfinite(radiusY)) {
        return;
    }
    const int rowFrom = floorWithin(centre.y - radiusY, 0, height);
    const int rowTo = ceilWithin(centre.y + radiusY, 0, height);
    const int columnFrom = floorWithin(centre.x - radiusX, 0, width);
    const int columnTo = ceilWithin(centre.x + radiusX, 0, width);
    const uint32_t rgb =
        channel(colour.red) | channel(colour.green) << 8 | channel(colour.blue) << 16 | 0xFF000000u;
    for (int row = rowFrom; row < rowTo; ++row) {
        const float dy = (row + 0.5f - centre.y) / radiusY;
        uint8_t* out = pixels + (static_cast<size_t>(row) * width + columnFrom) * 4;
        for (int column = columnFrom; column < columnTo; ++column, out += 4) {
            const float dx = (column + 0.5f - centre.x) / radiusX;
            const float distance2 = dx * dx + dy * dy;
            if (distance2 >= 1) {
                continue;
            }
            const float coverage = std::min(1.0f, 2.0f * (1.0f - distance2));
            const uint32_t a = static_cast<uint32_t>(std::lround(alpha * coverage * 255.0f));
            if (a == 0) {
                continue;
            }
            store(out, over(scalePixel(rgb, a), load(out)));
        }
    }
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
    const size_t count = static_cast<size_t>(target.width) * target.height;
    target.rgba.resize(count * 4);
    uint8_t* pixels = target.rgba.data();
    for (size_t i = 0; i < count; ++i) {
        store(pixels + i * 4, kOpaqueBlack);
    }
    const Size design = designSize();
    Surface surface{pixels, target.width, target.height, {}};
    surface.worldToPixel.a = static_cast<float>(target.width) / design.width;
    surface.worldToPixel.d = -static_cast<float>(target.height) / design.height;
    surface.worldToPixel.ty = static_cast<float>(target.height);
    m_textures->dropExpired();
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
    const uint32_t keep = 255 - static_cast<uint32_t>(std::lround(veil * 255.0f));
    if (keep == 255) {
        return true;
    }
    uint8_t* pixels = target.rgba.data();
    const size_t count = static_cast<size_t>(target.width) * target.height;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t pixel = load(pixels + i * 4);
        store(pixels + i * 4, (scalePixel(pixel, keep) & 0x00FFFFFFu) | (pixel & 0xFF000000u));
    }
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
    const TextureStore::Entry* picture = m_textures->find(texture);
    if (!picture) {
        return;
    }
    const AffineTransform nodeToPixel = node->getNodeToWorldTransform().then(surface.worldToPixel);
    drawPicture(surface.pixels, surface.width, surface.height, nodeToPixel, node->getContentSize(),
                local, picture->texels.data(), picture->width, picture->height, picture->opaque,
                flippedX, opacity, m_scratch);
}

void SoftwareRenderer::drawParticles(ParticleSystem* system, Surface& surface, float opacity) {
    const Node* parent = system->getParent();
    const AffineTransform parentToPixel =
        (parent ? parent->getNodeToWorldTransform() : AffineTransform::identity())
            .then(surface.worldToPixel);
    // A dot stays round in its parent's space; rotation is not needed for a round shape.
    const float scaleX =
        std::sqrt(parentToPixel.a * parentToPixel.a + parentToPixel.b * parentToPixel.b);
    const float scaleY =
        std::sqrt(parentToPixel.c * parentToPixel.c + parentToPixel.d * parentToPixel.d);
    for (const ParticleSystem::Particle& particle : system->getParticles()) {
        if (!(particle.size > 0)) {
            continue;
        }
        // Dots under a pixel across are kept at about a pixel so they still show.
        const float radiusX = std::max(0.75f, particle.size * 0.5f * scaleX);
        const float radiusY = std::max(0.75f, particle.size * 0.5f * scaleY);
        drawDot(surface.pixels, surface.width, surface.height,
                parentToPixel.apply(particle.position), radiusX, radiusY, particle.color, opacity);
    }
}

} // namespace engine

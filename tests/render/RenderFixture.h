#pragma once

#include "engine/content/PngImage.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "support/engine/AssetPackTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

namespace engine::test {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;

    bool operator==(const Rgb&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
        return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

// The engine on the real asset pack with the game's search paths, a running scene and a renderer
// over the 960 x 640 design area.
class RenderFixture : public AssetPackTest {
protected:
    static Rgb pixel(const Image& image, int x, int y) {
        const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
        return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
    }

    // The output pixel whose centre is nearest the design point, at the fixture's 960 x 640
    // design area stretched over `image`.
    static Rgb pixelAtDesign(const Image& image, Vec2 design) {
        const float x = design.x * image.width / 960.0f;
        const float y = image.height - design.y * image.height / 640.0f;
        return pixel(image, std::clamp(static_cast<int>(x), 0, image.width - 1),
                     std::clamp(static_cast<int>(y), 0, image.height - 1));
    }

    // The colour of a sprite's own picture (decoded from its file) at a design point.
    static Rgb pictureAt(Sprite* sprite, Vec2 design) {
        const Image* image = sprite->getTexture()->getImage();
        const Vec2 local = sprite->convertToNodeSpace(design);
        const Size size = sprite->getContentSize();
        const int x = static_cast<int>(local.x * image->width / size.width);
        const int y = static_cast<int>((size.height - local.y) * image->height / size.height);
        return pixel(*image, std::clamp(x, 0, image->width - 1),
                     std::clamp(y, 0, image->height - 1));
    }

    // The middle of a node's content rectangle, in design points.
    static Vec2 centreOf(Node* node) {
        const Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

    // `over` blended onto `under` at opacity / 255.
    static Rgb blend(Rgb over, Rgb under, int opacity) {
        const auto mix = [opacity](int a, int b) {
            return static_cast<int>(std::lround((a * opacity + b * (255 - opacity)) / 255.0));
        };
        return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b)};
    }

    static ::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance = 2) {
        if (std::abs(actual.r - expected.r) <= tolerance &&
            std::abs(actual.g - expected.g) <= tolerance &&
            std::abs(actual.b - expected.b) <= tolerance) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure()
               << actual << " is not within " << tolerance << " of " << expected;
    }

    Image renderScene(Size output = {960, 640}) { return m_renderer.render(m_scene, output); }

    SoftwareRenderer m_renderer;
};

inline constexpr Rgb kBlack{0, 0, 0};

} // namespace engine::test

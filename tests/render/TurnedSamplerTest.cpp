// The renderer's own sampler for turned pictures gives pixel for pixel what pixman's bilinear
// filter gives with nothing past the picture's edges (what every turned picture was drawn with
// before it, and what the golden screenshots hold), for maps of every kind a node can give.
#include "engine/render/TurnedSampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine::render {
namespace {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> texels; // premultiplied a8r8g8b8
};

// Texels of every kind a picture holds: opaque, clear, and partly covered (premultiplied).
Picture randomPicture(int width, int height, uint32_t seed) {
    std::mt19937 random(seed);
    Picture picture{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (uint32_t& texel : picture.texels) {
        const uint32_t kind = random() % 4;
        const uint32_t alpha = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        const auto channel = [&] { return (random() % 256) * alpha / 255; };
        texel = alpha << 24 | channel() << 16 | channel() << 8 | channel();
    }
    return picture;
}

struct MapCase {
    const char* name;
    double degrees;
    double scaleX; // output pixels a texel
    double scaleY;
    double offsetX; // where the picture's centre lands, in output pixels from the box's centre
    double offsetY;
};

// The map from output pixels to texels that puts the picture's centre at the output box's
// centre (plus the offset), turned and scaled.
pixman_transform_t mapFor(const MapCase& c, const Picture& picture, int outWidth, int outHeight) {
    const double turn = c.degrees * M_PI / 180;
    const double cosine = std::cos(turn);
    const double sine = std::sin(turn);
    pixman_f_transform_t f;
    pixman_f_transform_init_identity(&f);
    f.m[0][0] = cosine / c.scaleX;
    f.m[0][1] = sine / c.scaleX;
    f.m[1][0] = -sine / c.scaleY;
    f.m[1][1] = cosine / c.scaleY;
    const double fromX = outWidth / 2.0 + c.offsetX;
    const double fromY = outHeight / 2.0 + c.offsetY;
    f.m[0][2] = picture.width / 2.0 - (f.m[0][0] * fromX + f.m[0][1] * fromY);
    f.m[1][2] = picture.height / 2.0 - (f.m[1][0] * fromX + f.m[1][1] * fromY);
    pixman_transform_t fixed;
    EXPECT_TRUE(pixman_transform_from_pixman_f_transform(&fixed, &f));
    return fixed;
}

// What pixman draws: the picture sampled bilinearly through `map` with nothing past its edges.
std::vector<uint32_t> pixmanDraws(Picture& picture, const pixman_transform_t& map, int outWidth,
                                  int outHeight) {
    std::vector<uint32_t> out(static_cast<size_t>(outWidth) * outHeight, 0xDEADBEEFu);
    pixman_image_t* source = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, picture.width, picture.height, picture.texels.data(), picture.width * 4);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, outWidth, outHeight, out.data(), outWidth * 4);
    pixman_image_set_transform(source, &map);
    pixman_image_set_filter(source, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(source, PIXMAN_REPEAT_NONE);
    pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, outWidth,
                             outHeight);
    pixman_image_unref(target);
    pixman_image_unref(source);
    return out;
}

::testing::AssertionResult samePixels(const std::vector<uint32_t>& actual,
                                      const std::vector<uint32_t>& expected, int width) {
    size_t differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (actual[i] != expected[i] && differing++ == 0) {
            first = i;
        }
    }
    if (differing == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << differing << " of " << expected.size() << " pixels differ; the first at ("
           << first % width << ", " << first / width << "): " << std::hex << actual[first]
           << " where pixman gives " << expected[first];
}

TEST(TurnedSamplerTest, GivesPixmansPixelsForEveryKindOfMap) {
    const std::vector<MapCase> cases = {
        {"turned a little, one texel a pixel", 3.5, 1, 1, 0.3, 0.1},
        {"the fan's turn at a third", 120, 1, 1, 0, 0},
        {"turned and enlarged, as at 1920 x 1280", 37, 2, 2, 0.25, -0.4},
        {"turned and stretched unevenly", 200, 1.5, 1.25, 0, 0},
        {"turned and shrunk", 71, 0.3, 0.35, 0, 0},
        {"a quarter turn exactly", 90, 1, 1, 0, 0},
        {"a half turn exactly", 180, 1, 1, 0.5, 0.5},
        {"mirrored and turned", 15, -1.2, 1.2, 0, 0},
        {"lying mostly outside the output", 45, 1, 1, 40, -30},
        {"a sliver of a turn, drifting", 359.999, 1, 1, 0.001, 0},
    };
    Picture picture = randomPicture(61, 47, 20240);
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int outWidth = 97;
        const int outHeight = 83;
        const pixman_transform_t map = mapFor(c, picture, outWidth, outHeight);
        std::vector<uint32_t> ours(static_cast<size_t>(outWidth) * outHeight, 0xDEADBEEFu);
        const TurnedSampler sampler(picture.texels.data(), picture.width, picture.height);
        ASSERT_TRUE(sampler.sample(map, ours.data(), outWidth, outHeight));
        EXPECT_TRUE(samePixels(ours, pixmanDraws(picture, map, outWidth, outHeight), outWidth));
    }
}

// Pictures of a texel or a row, where every sample has a texel past an edge.
TEST(TurnedSamplerTest, GivesPixmansPixelsForPicturesOfATexelOrARow) {
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{1, 3}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        Picture picture = randomPicture(width, height, 7);
        const pixman_transform_t map = mapFor({"", 30, 4, 4, 0.2, 0}, picture, 13, 11);
        std::vector<uint32_t> ours(13 * 11, 0xDEADBEEFu);
        const TurnedSampler sampler(picture.texels.data(), picture.width, picture.height);
        ASSERT_TRUE(sampler.sample(map, ours.data(), 13, 11));
        EXPECT_TRUE(samePixels(ours, pixmanDraws(picture, map, 13, 11), 13));
    }
}

// A map it cannot follow as pixman would is refused, the output left as it was, so that
// pixman's own path draws it.
TEST(TurnedSamplerTest, RefusesMapsPixmanSamplesOtherwise) {
    Picture picture = randomPicture(8, 8, 1);
    const TurnedSampler sampler(picture.texels.data(), picture.width, picture.height);
    pixman_transform_t projective;
    pixman_transform_init_identity(&projective);
    projective.matrix[2][0] = pixman_fixed_1 / 64;
    pixman_transform_t farOut;
    pixman_transform_init_identity(&farOut);
    farOut.matrix[0][0] = pixman_fixed_1 * 30000; // past 32 bits of fixed point across the box
    for (const pixman_transform_t& map : {projective, farOut}) {
        std::vector<uint32_t> out(16 * 16, 0xDEADBEEFu);
        EXPECT_FALSE(sampler.sample(map, out.data(), 16, 16));
        EXPECT_EQ(out, std::vector<uint32_t>(16 * 16, 0xDEADBEEFu));
    }
}

} // namespace
} // namespace engine::render

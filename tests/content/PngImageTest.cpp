/*
 * Checks that PNG images survive writing and reading, that damaged files give one logged error,
 * and that a failed write leaves the disk as it was. Most tests start from a generated gradient,
 * written to a temporary directory and compared pixel by pixel after decoding. The damaged files
 * are cut or altered copies of a good one, or bare headers built by hand. One test decodes a
 * shipped image instead.
 */
#include "engine/content/PngImage.h"

#include "support/engine/LogCapture.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

Image gradient(int width, int height) {
    Image image;
    image.width = width;
    image.height = height;
    // Widens before multiplying, so the byte count is computed in size_t rather than int.
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Each channel depends on the position in its own way, so swapped channels, rows or
            // columns would show. Values wrap at 256: x = 39 gives 273, stored as 17. Alpha varies
            // too, so pixels that are not opaque are covered.
            p[0] = static_cast<uint8_t>(x * 7);
            p[1] = static_cast<uint8_t>(y * 11);
            p[2] = static_cast<uint8_t>(x ^ y);
            p[3] = static_cast<uint8_t>(255 - x);
        }
    }
    return image;
}

void putBigEndian(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}

// A PNG whose header claims a size, with a correct CRC so only the size is wrong.
std::string pngClaiming(uint32_t width, uint32_t height) {
    std::string body = "IHDR";
    putBigEndian(body, width);
    putBigEndian(body, height);
    // The explicit length of 5 keeps the zero bytes, at which the literal would otherwise end.
    body += std::string("\x08\x06\x00\x00\x00", 5);
    std::string out = "\x89PNG\r\n\x1a\n";
    // The chunk length counts the data alone: 4 + 4 + 5 = 13. The CRC, however, also covers the
    // four letters of the chunk type, which is why body starts with them.
    putBigEndian(out, 13);
    out += body;
    putBigEndian(out, static_cast<uint32_t>(
                          crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    return out;
}

} // namespace

TEST(PngImage, WritesAndReadsBackTheSamePixels) {
    TempDir dir;
    const std::string path = (dir / "g.png");
    const Image original = gradient(37, 23);
    ASSERT_TRUE(writePng(path, original));
    // The temporary name beside the target must be gone once the write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    const std::optional<Size> size = readPngSize(path);
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, Size(37, 23));
    const std::optional<Image> decoded = decodePng(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, original);
}

TEST(PngImage, DecodesAPackImageAsRgba) {
    const std::string path = std::string(DAIRY_ASSETS) + "/misc/home.png";
    const std::optional<Image> image = decodePng(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 64);
    // Has to hold before the lambda below takes pointers into the buffer.
    ASSERT_EQ(image->rgba.size(), 64u * 64u * 4u);
    // A placeholder: opaque, with a border darker than the box inside it.
    const auto at = [&](int x, int y) { return &image->rgba[(y * 64 + x) * 4]; };
    const uint8_t* border = at(0, 0);
    const uint8_t* inside = at(3, 3);
    EXPECT_EQ(border[3], 255);
    EXPECT_LT(border[0] + border[1] + border[2], inside[0] + inside[1] + inside[2]);
}

TEST(PngImage, BrokenFilesGiveAnErrorNamingTheFileNotACrash) {
    TempDir dir;
    const std::string good = (dir / "good.png");
    ASSERT_TRUE(writePng(good, gradient(40, 30)));
    const std::string bytes = readFile(good);
    // Guarantees that half the file, used as a cut below, lies beyond the 33 bytes of signature
    // and header.
    ASSERT_GT(bytes.size(), 80u);

    struct Case {
        const char* what;
        std::string content;
        bool sizeReadable; // the header alone is intact
        bool decodes = false;
    };
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x55; // inside the compressed pixels
    // The cuts follow the PNG layout: 8 bytes of signature plus a 25-byte header chunk make 33,
    // and the end chunk is the last 12. At 100000 by 100000 the pixels would need 40 GB, so that
    // size must be refused from the header, by readPngSize() as well.
    const std::vector<Case> cases = {
        {"empty", "", false},
        {"not a PNG", "GIF89a this is not a png at all.......", false},
        {"cut inside the signature", bytes.substr(0, 5), false},
        {"cut inside the header chunk", bytes.substr(0, 20), false},
        {"cut after the header", bytes.substr(0, 33), true},
        {"cut inside the pixels", bytes.substr(0, bytes.size() / 2), true},
        // Every pixel is there; only the end marker is lost.
        {"cut before the end chunk", bytes.substr(0, bytes.size() - 12), true, true},
        {"pixels corrupted", flipped, true},
        {"absurd size", pngClaiming(100000, 100000), false},
        {"zero width", pngClaiming(0, 10), false},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write(std::string("broken-") + c.what + ".png", c.content);
        // A new capture for each case, so the count below covers this decode alone.
        testing_support::LogCapture log;
        std::string error;
        const std::optional<Image> image = decodePng(path, &error);
        if (c.decodes) {
            EXPECT_EQ(image, gradient(40, 30)) << c.what;
            continue;
        }
        EXPECT_FALSE(image) << c.what;
        EXPECT_NE(error.find(path), std::string::npos) << c.what << ": " << error;
        ASSERT_EQ(log.lines().size(), 1u) << c.what;
        EXPECT_EQ(log.lines()[0], error);
        // Comes after the log checks because it reuses error and may log a line of its own.
        EXPECT_EQ(readPngSize(path, &error).has_value(), c.sizeReadable) << c.what << error;
    }
    std::string error;
    EXPECT_FALSE(decodePng((dir / "missing.png"), &error));
    EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

TEST(PngImage, RefusesToWriteBadImagesAndLeavesNoFileBehind) {
    TempDir dir;
    Image wrong = gradient(4, 4);
    // One byte short: 4 * 4 * 4 = 64 are needed and 63 remain, so size and buffer disagree.
    wrong.rgba.pop_back();
    std::string error;
    EXPECT_FALSE(writePng((dir / "wrong.png"), wrong, &error));
    EXPECT_NE(error.find("wrong.png"), std::string::npos);
    EXPECT_FALSE(writePng((dir / "empty.png"), Image{}, &error));

    const std::string nowhere = (dir / "no/such/folder/x.png");
    EXPECT_FALSE(writePng(nowhere, gradient(4, 4), &error));
    EXPECT_NE(error.find(nowhere), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(nowhere + ".part"));

    // A failed write keeps the previous file whole.
    const std::string kept = (dir / "kept.png");
    ASSERT_TRUE(writePng(kept, gradient(8, 8)));
    EXPECT_FALSE(writePng(kept, wrong, &error));
    // Still the first 8 by 8 image, so the refused write neither emptied nor replaced it.
    EXPECT_EQ(decodePng(kept), gradient(8, 8));
}

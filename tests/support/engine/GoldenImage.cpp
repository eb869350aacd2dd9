/*
 * Compares a screenshot with its stored PNG, or overwrites that PNG when renewing. A match deletes
 * the pictures left in golden-diff and answers "". A mismatch or an unreadable golden writes the
 * shot there, plus a difference image if there is a golden to compare with, and the answer names
 * what was written.
 */
#include "support/engine/GoldenImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace testing_support {

namespace {

namespace fs = std::filesystem;

std::string goldenPath(const std::string& name) {
    return (fs::path(DAIRY_SOURCE_DIR) / "tests" / "golden" / (name + ".png")).string();
}

// The golden at a third of its brightness, with every pixel where the shot differs in red;
// pixels outside either picture count as different.
engine::Image differences(const engine::Image& golden, const engine::Image& shot) {
    engine::Image out;
    out.width = std::max(golden.width, shot.width);
    out.height = std::max(golden.height, shot.height);
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    // Byte offset of a pixel's first channel, using that picture's own width: 10 wide, x 3, y 2
    // gives (2 * 10 + 3) * 4 = 92.
    const auto at = [](const engine::Image& image, int x, int y) {
        return (static_cast<size_t>(y) * image.width + x) * 4;
    };
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            uint8_t* pixel = &out.rgba[at(out, x, y)];
            const bool inGolden = x < golden.width && y < golden.height;
            const bool inShot = x < shot.width && y < shot.height;
            // Starting false outside either picture stops the loop before it reads past the
            // smaller buffer.
            bool same = inGolden && inShot;
            for (int c = 0; same && c < 4; ++c) {
                same = golden.rgba[at(golden, x, y) + c] == shot.rgba[at(shot, x, y) + c];
            }
            if (same) {
                for (int c = 0; c < 3; ++c) {
                    // At most 85 per channel, so full red stands out.
                    pixel[c] = static_cast<uint8_t>(golden.rgba[at(golden, x, y) + c] / 3);
                }
            } else {
                pixel[0] = 255;
            }
            // The buffer starts as zeros, so without this the picture would be transparent.
            pixel[3] = 255;
        }
    }
    return out;
}

size_t differingPixels(const engine::Image& golden, const engine::Image& shot) {
    if (golden.width != shot.width || golden.height != shot.height) {
        // Pictures of unequal size count as wholly different: 4x2 against 3x5 gives 4 * 5 = 20.
        return static_cast<size_t>(std::max(golden.width, shot.width)) *
               std::max(golden.height, shot.height);
    }
    size_t count = 0;
    for (size_t i = 0; i < golden.rgba.size(); i += 4) {
        if (!std::equal(&golden.rgba[i], &golden.rgba[i] + 4, &shot.rgba[i])) {
            ++count;
        }
    }
    return count;
}

} // namespace

bool renewingGoldens() {
    const char* renew = std::getenv("DAIRY_RENEW_GOLDENS");
    return renew && std::string(renew) == "1";
}

std::string compareWithGolden(const engine::Image& shot, const std::string& name) {
    const std::string golden = goldenPath(name);
    std::string error;
    if (renewingGoldens()) {
        return engine::writePng(golden, shot, &error) ? "" : error;
    }
    const fs::path folder = fs::path(DAIRY_BINARY_DIR) / "golden-diff";
    const std::string newPath = (folder / (name + ".png")).string();
    const std::string diffPath = (folder / (name + "-diff.png")).string();
    std::optional<engine::Image> expected = engine::decodePng(golden, &error);
    if (expected && *expected == shot) {
        // What an earlier failing run left for this picture no longer holds.
        std::error_code ignored;
        // This overload reports failure through the error code instead of throwing, so a failed
        // removal can't spoil a match.
        fs::remove(newPath, ignored);
        fs::remove(diffPath, ignored);
        return "";
    }
    // Must come before both writes; an existing folder is left as it is.
    fs::create_directories(folder);
    std::ostringstream message;
    message << name << ": ";
    if (expected) {
        message << differingPixels(*expected, shot) << " pixels differ from " << golden;
        engine::writePng(diffPath, differences(*expected, shot));
    } else {
        message << "no golden to compare with (" << error << ")";
    }
    // Written even with no golden, so a new test's first run leaves a picture to inspect.
    engine::writePng(newPath, shot);
    message << "; the new picture is " << newPath;
    if (expected) {
        message << ", the differences (in red) " << diffPath;
    }
    message << ". If the change is intended: bash tools/renew-goldens.sh";
    return message.str();
}

} // namespace testing_support

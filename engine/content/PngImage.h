#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Pixels of a decoded image: rows from the top, 4 bytes a pixel (red, green, blue, alpha, not
// premultiplied).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    bool operator==(const Image&) const = default;
};

// Larger images are refused: a corrupt header must not make the decoder ask for gigabytes.
inline constexpr int kMaxPngSide = 8192;

// Reading and writing PNG files. Every failure writes one line naming the file and the reason
// to the engine log and to the standard error stream, sets `error` when given, and answers
// nothing; no input file, however truncated or corrupt, crashes the reader.

// The size from the file's header, without decoding pixels.
std::optional<Size> readPngSize(const std::string& path, std::string* error = nullptr);
// The whole image, converted to 8-bit RGBA whatever the file's colour type.
std::optional<Image> decodePng(const std::string& path, std::string* error = nullptr);
// Writes an RGBA image. The file is written beside its final name and renamed into place, so a
// failure never leaves a half-written PNG under that name.
bool writePng(const std::string& path, const Image& image, std::string* error = nullptr);

} // namespace engine

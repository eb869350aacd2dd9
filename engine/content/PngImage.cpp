/*
 * Reads the size of a PNG, decodes it to RGBA or writes one, and sends each failure through
 * report(). readPngSize takes the first 33 bytes apart by hand, while decodePng uses libpng's
 * simplified API through PngReader, whose begin() must succeed before the pixels are asked for.
 * Both take a path that appAssetPath() recognises from the asset source and any other from the
 * file system, and both refuse a side of zero or above kMaxPngSide. writePng goes to the file
 * system only.
 */
#include "engine/content/PngImage.h"

#include "engine/content/AssetSource.h"
#include "engine/content/FileText.h"
#include "engine/core/Log.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

namespace {

void report(const std::string& path, const std::string& what, std::string* error) {
    // libpng's own word for a file that ends early.
    const std::string line =
        "png: " + path + ": " +
        (what == "Read Error" ? "the file ends early or cannot be read" : what);
    log("%s", line.c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
    if (error) {
        *error = line;
    }
}

// libpng's simplified API keeps its own setjmp/longjmp inside every call and reports faults
// through `message`, so no libpng error can unwind through our frames.
struct PngReader {
    png_image image;

    // libpng wants the struct zeroed and its version set before a begin call. The null `opaque`
    // also lets the destructor's png_image_free do nothing when begin() fails before it reaches
    // libpng.
    PngReader() {
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~PngReader() { png_image_free(&image); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    // libpng keeps a pointer into this buffer after the header is read, so it must stay unchanged
    // until png_image_finish_read is done.
    std::string packedBytes; // a file of the app's pack, read whole: libpng reads from here

    bool begin(const std::string& path, std::string* error) {
        if (const std::optional<std::string> packed = appAssetPath(path)) {
            std::string why;
            if (!assetSource()->read(*packed, kMaxAssetFileBytes, packedBytes, why) ||
                packedBytes.size() > kMaxAssetFileBytes) {
                report(path, why.empty() ? "too large" : why, error);
                return false;
            }
        }
        const bool begun =
            appAssetPath(path)
                ? png_image_begin_read_from_memory(&image, packedBytes.data(), packedBytes.size())
                : png_image_begin_read_from_file(&image, path.c_str());
        if (!begun) {
            report(path, image.message[0] ? image.message : "cannot read the PNG header", error);
            return false;
        }
        // Checked before decodePng sizes its buffer: the largest image let through, 8192 by 8192
        // at 4 bytes a pixel, needs 268435456 bytes.
        if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide ||
            image.height > kMaxPngSide) {
            report(path,
                   "unsupported size " + std::to_string(image.width) + "x" +
                       std::to_string(image.height) + " (at most " + std::to_string(kMaxPngSide) +
                       " a side)",
                   error);
            return false;
        }
        return true;
    }
};

} // namespace

std::optional<Size> readPngSize(const std::string& path, std::string* error) {
    // Only the signature and the header chunk: 33 bytes, checked down to the header's CRC.
    unsigned char head[33];
    size_t got = 0;
    if (const std::optional<std::string> packed = appAssetPath(path)) {
        std::string bytes;
        std::string why;
        if (!assetSource()->read(*packed, kMaxAssetFileBytes, bytes, why)) {
            report(path, why, error);
            return std::nullopt;
        }
        // A shorter file leaves the rest of `head` unset, so the checks below test `got` before
        // they look at the bytes.
        got = std::min(bytes.size(), sizeof head);
        std::memcpy(head, bytes.data(), got);
    } else {
        std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
        if (!file) {
            report(path, std::strerror(errno), error);
            return std::nullopt;
        }
        got = std::fread(head, 1, sizeof head, file.get());
    }
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got < 8 || std::memcmp(head, kSignature, 8) != 0) {
        report(path, "not a PNG file", error);
        return std::nullopt;
    }
    // PNG numbers are big-endian: 00 00 02 80 gives 2 * 256 + 128 = 640. Each byte is widened
    // first, because a byte of 128 or more shifted by 24 does not fit a signed int.
    const auto be32 = [&](size_t at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) |
               (uint32_t{head[at + 2]} << 8) | uint32_t{head[at + 3]};
    };
    // The header chunk has its length (13) at 8, its type at 12, the width at 16, the height at 20
    // and its CRC at 29. The CRC covers the type and the data, 4 + 13 = 17 bytes, but not the
    // length.
    if (got < sizeof head || be32(8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0 ||
        crc32(0, head + 12, 17) != be32(29)) {
        report(path, "truncated or damaged PNG header", error);
        return std::nullopt;
    }
    const uint32_t width = be32(16);
    const uint32_t height = be32(20);
    if (width == 0 || height == 0 || width > kMaxPngSide || height > kMaxPngSide) {
        report(path,
               "unsupported size " + std::to_string(width) + "x" + std::to_string(height) +
                   " (at most " + std::to_string(kMaxPngSide) + " a side)",
               error);
        return std::nullopt;
    }
    return Size(static_cast<float>(width), static_cast<float>(height));
}

std::optional<Image> decodePng(const std::string& path, std::string* error) {
    PngReader reader;
    if (!reader.begin(path, error)) {
        return std::nullopt;
    }
    // Set after begin(), which fills in the file's own format, and before PNG_IMAGE_SIZE and the
    // decode, which both go by it.
    reader.image.format = PNG_FORMAT_RGBA;
    Image out;
    out.width = static_cast<int>(reader.image.width);
    out.height = static_cast<int>(reader.image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(reader.image));
    // A row stride of 0 means rows packed from the top down. No background colour is needed
    // because the output keeps its alpha, and no colour map because it is not palette-based.
    if (!png_image_finish_read(&reader.image, nullptr, out.rgba.data(), 0, nullptr)) {
        report(path, reader.image.message[0] ? reader.image.message : "cannot decode the pixels",
               error);
        return std::nullopt;
    }
    // A warning (for example a bad CRC in an ancillary chunk) still gives usable pixels.
    return out;
}

bool writePng(const std::string& path, const Image& image, std::string* error) {
    // libpng is given only a pointer to the pixels, so their count must match the size exactly: 2
    // by 3 needs 24 bytes. The cast makes the product size_t from the start.
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxPngSide ||
        image.height > kMaxPngSide ||
        image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        report(path,
               "cannot write an image of " + std::to_string(image.width) + "x" +
                   std::to_string(image.height) + " with " + std::to_string(image.rgba.size()) +
                   " bytes of pixels",
               error);
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Being in the same folder keeps the rename within one file system.
    const std::string temporary = path + ".part";
    const bool written =
        png_image_write_to_file(&png, temporary.c_str(), 0, image.rgba.data(), 0, nullptr) != 0;
    const std::string message = png.message;
    png_image_free(&png);
    if (!written) {
        std::remove(temporary.c_str());
        report(path, message.empty() ? "cannot write the file" : message, error);
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // The reason is copied first because std::remove can overwrite errno.
        const std::string reason = std::strerror(errno);
        std::remove(temporary.c_str());
        report(path, "cannot move the written file into place: " + reason, error);
        return false;
    }
    return true;
}

} // namespace engine

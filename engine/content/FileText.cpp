#include "engine/content/FileText.h"

#include "engine/content/AssetSource.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace engine {

namespace {
std::string sizeText(size_t bytes) {
    if (bytes % (size_t{1} << 20) == 0) {
        return std::to_string(bytes >> 20) + " MiB";
    }
    return std::to_string(bytes) + " bytes";
}
} // namespace

bool readFileText(const std::string& path, std::string& out, std::string* error, size_t limit) {
    const auto fail = [&](const std::string& what) {
        if (error) {
            *error = path + ": " + what;
        }
        return false;
    };
    const auto tooLarge = [&](const std::string& size) {
        return fail("too large (" + size + "); an asset file may have at most " + sizeText(limit));
    };
    if (const std::optional<std::string> packed = appAssetPath(path)) {
        std::string why;
        if (!assetSource()->read(*packed, limit, out, why)) {
            out.clear();
            return fail(why);
        }
        if (out.size() > limit) {
            out.clear();
            return tooLarge("more than the limit");
        }
        return true;
    }
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return fail(std::strerror(errno));
    }
    struct stat status {};
    if (fstat(fileno(file.get()), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<unsigned long long>(status.st_size) > limit) {
        return tooLarge(std::to_string(status.st_size) + " bytes");
    }
    out.clear();
    char buffer[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        // A file that grows while it is read, or a device, is held to the limit too.
        if (got > limit - out.size()) {
            out.clear();
            return tooLarge("more than the limit");
        }
        out.append(buffer, got);
    }
    if (std::ferror(file.get())) {
        // A directory opens fine on Linux and fails here.
        return fail(errno ? std::strerror(errno) : "read error");
    }
    return true;
}

} // namespace engine

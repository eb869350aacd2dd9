#include "engine/content/FileText.h"

#include "engine/content/AssetSource.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {
// Closes the file when it goes out of scope.
struct FileDescriptor {
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    int fd;
};

// Reads `fd` to its end straight into `out`: a file of a known size (`expected`) takes one
// allocation of that size and a byte more (room for the read that finds the end) and no copy.
// A file that grows while it is read, or a device, is held to `limit` too. False with `error`
// set on a read error, or with it 0 once more than `limit` bytes came.
bool readToEnd(int fd, std::optional<size_t> expected, size_t limit, std::string& out, int& error) {
    constexpr size_t kUnsizedRoom = size_t{64} << 10;
    const size_t cap = limit < SIZE_MAX ? limit + 1 : limit;
    out.assign(expected ? *expected + 1 : std::min(kUnsizedRoom, cap), '\0');
    size_t size = 0;
    for (;;) {
        if (size == out.size()) {
            if (size > limit) {
                return false;
            }
            out.resize(std::min(size * 2, cap));
        }
        const ssize_t got = ::read(fd, out.data() + size, out.size() - size);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            return false;
        }
        if (got == 0) {
            break;
        }
        size += static_cast<size_t>(got);
    }
    if (size > limit) {
        return false;
    }
    out.resize(size);
    return true;
}

std::string sizeText(size_t bytes) {
    // The default limit of 64 << 20 prints as "64 MiB", while 1000 prints as "1000 bytes".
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
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.fd < 0) {
        return fail(std::strerror(errno));
    }
    struct stat status {};
    std::optional<size_t> expected;
    if (fstat(file.fd, &status) == 0 && S_ISREG(status.st_mode)) {
        if (static_cast<unsigned long long>(status.st_size) > limit) {
            return tooLarge(std::to_string(status.st_size) + " bytes");
        }
        expected = static_cast<size_t>(status.st_size);
    }
    int readError = 0;
    if (!readToEnd(file.fd, expected, limit, out, readError)) {
        out.clear();
        // A directory opens fine on Linux and fails here.
        return readError ? fail(std::strerror(readError)) : tooLarge("more than the limit");
    }
    return true;
}

} // namespace engine

#include "engine/content/FileText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

bool readFileText(const std::string& path, std::string& out, std::string* error) {
    const auto fail = [&](const char* what) {
        if (error) {
            *error = path + ": " + what;
        }
        return false;
    };
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        return fail(std::strerror(errno));
    }
    out.clear();
    char buffer[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        out.append(buffer, got);
    }
    if (std::ferror(file.get())) {
        // A directory opens fine on Linux and fails here.
        return fail(errno ? std::strerror(errno) : "read error");
    }
    return true;
}

} // namespace engine

#include "engine/content/FileUtils.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

// "a/b/" and "a/./b" both become "a/b"; "" stands for the working folder.
fs::path normalFolder(const std::string& folder) {
    fs::path path = fs::path(folder.empty() ? "." : folder).lexically_normal();
    if (!path.has_filename() && path.has_relative_path()) {
        path = path.parent_path();
    }
    return path;
}

// `name` under `folder`, or nothing when the name climbs out of the folder.
std::optional<fs::path> under(const fs::path& folder, const std::string& name) {
    fs::path candidate = (folder / name).lexically_normal();
    const fs::path relative = candidate.lexically_relative(folder);
    if (relative.empty() || *relative.begin() == "..") {
        return std::nullopt;
    }
    return candidate;
}

bool isRegularFile(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

std::string quoted(const std::string& text) {
    return '"' + text + '"';
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

void FileUtils::setDefaultRoot(const std::string& folder) {
    std::lock_guard lock(m_mutex);
    m_root = folder;
    m_found.clear();
}

std::string FileUtils::defaultRoot() const {
    std::lock_guard lock(m_mutex);
    return m_root;
}

void FileUtils::addSearchPath(const std::string& folder) {
    std::lock_guard lock(m_mutex);
    if (std::find(m_searchPaths.begin(), m_searchPaths.end(), folder) == m_searchPaths.end()) {
        m_searchPaths.push_back(folder);
        m_found.clear();
    }
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::lock_guard lock(m_mutex);
    return m_searchPaths;
}

void FileUtils::clearSearchPaths() {
    std::lock_guard lock(m_mutex);
    m_searchPaths.clear();
    m_found.clear();
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard lock(m_mutex);
    m_found.clear();
}

std::string FileUtils::find(const std::string& name, std::vector<std::string>* searched) const {
    std::lock_guard lock(m_mutex);
    if (const auto hit = m_found.find(name); hit != m_found.end()) {
        return hit->second;
    }
    const auto found = [&](const fs::path& path) {
        return m_found.emplace(name, path.string()).first->second;
    };
    if (fs::path(name).is_absolute()) {
        const fs::path path = fs::path(name).lexically_normal();
        if (isRegularFile(path)) {
            return found(path);
        }
        if (searched) {
            searched->push_back(quoted(path.string()));
        }
        return {};
    }
    const fs::path root = normalFolder(m_root);
    std::vector<fs::path> folders{root};
    for (const std::string& searchPath : m_searchPaths) {
        const fs::path folder = fs::path(searchPath);
        folders.push_back(folder.is_absolute() ? normalFolder(searchPath)
                                               : normalFolder((root / folder).string()));
    }
    for (const fs::path& folder : folders) {
        const auto candidate = under(folder, name);
        if (candidate && isRegularFile(*candidate)) {
            return found(*candidate);
        }
        if (searched) {
            searched->push_back(candidate ? quoted(candidate->string())
                                          : quoted(folder.string()) +
                                                " (not followed: the name leads out of it)");
        }
    }
    return {};
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    std::vector<std::string> searched;
    std::string path = find(name, &searched);
    if (path.empty()) {
        std::string places;
        for (const std::string& place : searched) {
            places += (places.empty() ? "" : ", ") + place;
        }
        logError("file %s not found; looked in %s", quoted(name).c_str(), places.c_str());
    }
    return path;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !find(name, nullptr).empty();
}

namespace {
// Reads the whole file into `out`; returns 0 or the errno of the failure.
template <typename Bytes> int readWhole(const std::string& path, Bytes& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return errno;
    }
    std::error_code ignored;
    out.reserve(static_cast<size_t>(fs::file_size(path, ignored)));
    char buffer[1 << 16];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        out.insert(out.end(), buffer, buffer + count);
    }
    const int error = std::ferror(file) ? (errno ? errno : EIO) : 0;
    std::fclose(file);
    return error;
}
} // namespace

template <typename Bytes> std::optional<Bytes> FileUtils::read(const std::string& name) const {
    const std::string path = fullPathFor(name);
    if (path.empty()) {
        return std::nullopt;
    }
    Bytes content;
    if (const int error = readWhole(path, content); error != 0) {
        logError("file %s (found as %s) cannot be read: %s", quoted(name).c_str(),
                 quoted(path).c_str(), std::strerror(error));
        return std::nullopt;
    }
    return content;
}

std::optional<std::vector<unsigned char>> FileUtils::getData(const std::string& name) const {
    return read<std::vector<unsigned char>>(name);
}

std::optional<std::string> FileUtils::getString(const std::string& name) const {
    return read<std::string>(name);
}

} // namespace engine

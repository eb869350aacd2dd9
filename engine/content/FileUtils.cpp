#include "engine/content/FileUtils.h"

#include "engine/content/AssetSource.h"
#include "engine/content/FileText.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include <dirent.h>
#include <sys/stat.h>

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

// `name` with "." and ".." taken away and its slashes single, or nothing when it climbs out of
// the folder it is tried in. Plain string work: look-ups run for every sprite of a scene on its
// first visit, where path objects cost more than the rest of building the scene.
std::optional<std::string> normalisedName(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, slash - start);
        if (part == "..") {
            if (parts.empty()) {
                return std::nullopt;
            }
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string normal;
    normal.reserve(name.size());
    for (const std::string_view part : parts) {
        if (!normal.empty()) {
            normal += '/';
        }
        normal += part;
    }
    return normal;
}

// A normalised name under `folder` (the working folder adds nothing in front of it).
std::string joined(const std::string& folder, const std::string& name) {
    if (name.empty()) {
        return folder;
    }
    if (folder == ".") {
        return name;
    }
    std::string path;
    path.reserve(folder.size() + 1 + name.size());
    path += folder;
    if (path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

bool isRegularFile(const std::string& path) {
    if (const std::optional<std::string> packed = appAssetPath(path)) {
        const size_t slash = packed->rfind('/');
        const std::string folder = slash == std::string::npos ? "" : packed->substr(0, slash);
        const std::string file = slash == std::string::npos ? *packed : packed->substr(slash + 1);
        const auto names = assetSource()->list(folder);
        return names && std::find(names->begin(), names->end(), file) != names->end();
    }
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

std::string quotedText(const std::string& text) {
    return '"' + text + '"';
}

// A folder that is not there (or is not a folder) holds no files; any other failure to open or
// read it is a listing error.
bool isAbsence(int error) {
    return error == ENOENT || error == ENOTDIR;
}

// The regular files in `folder` (links followed). One that cannot be listed for another reason
// than being absent is reported once, and its files are then asked for one by one.
FileUtils::Listing regularFilesIn(const std::string& folder) {
    FileUtils::Listing listing;
    if (const std::optional<std::string> packed = appAssetPath(folder)) {
        if (auto names = assetSource()->list(*packed)) {
            listing.names.insert(names->begin(), names->end());
        }
        return listing;
    }
    int error = 0;
    if (DIR* entries = ::opendir(folder.c_str())) {
        const dirent* entry;
        // readdir tells its end from an error only by errno.
        while ((errno = 0, entry = ::readdir(entries)) != nullptr) {
            const std::string name = entry->d_name;
            if (entry->d_type == DT_REG ||
                ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
                 isRegularFile(joined(folder, name)))) {
                listing.names.insert(name);
            }
        }
        error = errno;
        ::closedir(entries);
    } else if (!isAbsence(errno)) {
        error = errno;
    }
    if (error != 0) {
        logError("folder %s cannot be listed (%s); its files are asked for one by one",
                 quotedText(folder).c_str(), std::strerror(error));
        listing.names.clear();
        listing.listed = false;
    }
    return listing;
}

} // namespace

FileUtils& FileUtils::instance() {
    static FileUtils files;
    return files;
}

void FileUtils::setDefaultRoot(const std::string& folder) {
    std::lock_guard lock(m_mutex);
    m_root = folder;
    forgetLookups();
}

std::string FileUtils::defaultRoot() const {
    std::lock_guard lock(m_mutex);
    return m_root;
}

void FileUtils::addSearchPath(const std::string& folder) {
    std::lock_guard lock(m_mutex);
    if (std::find(m_searchPaths.begin(), m_searchPaths.end(), folder) == m_searchPaths.end()) {
        m_searchPaths.push_back(folder);
        forgetLookups();
    }
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::lock_guard lock(m_mutex);
    return m_searchPaths;
}

void FileUtils::clearSearchPaths() {
    std::lock_guard lock(m_mutex);
    m_searchPaths.clear();
    forgetLookups();
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard lock(m_mutex);
    m_found.clear();
    if (!m_keepListings) {
        m_listings.clear();
    }
}

void FileUtils::keepFolderListings(bool keep) {
    std::lock_guard lock(m_mutex);
    m_keepListings = keep;
}

void FileUtils::forgetLookups() {
    m_found.clear();
    m_folders.clear();
    // A listing is the folder's, whatever the root and the search paths are.
    if (!m_keepListings) {
        m_listings.clear();
    }
}

std::string FileUtils::find(const std::string& name, std::vector<std::string>* searched) const {
    std::lock_guard lock(m_mutex);
    if (const auto hit = m_found.find(name); hit != m_found.end()) {
        return hit->second;
    }
    const auto found = [&](const std::string& path) {
        return m_found.emplace(name, path).first->second;
    };
    if (!name.empty() && name.front() == '/') {
        const std::string path = fs::path(name).lexically_normal().string();
        if (isRegularFile(path)) {
            return found(path);
        }
        if (searched) {
            searched->push_back(quotedText(path));
        }
        return {};
    }
    const std::optional<std::string> relative = normalisedName(name);
    for (const std::string& folder : folders()) {
        if (!relative) {
            if (searched) {
                searched->push_back(quotedText(folder) +
                                    " (not followed: the name leads out of it)");
            }
            continue;
        }
        std::string candidate = joined(folder, *relative);
        if (isListedFile(candidate)) {
            return found(candidate);
        }
        if (searched) {
            searched->push_back(quotedText(candidate));
        }
    }
    return {};
}

bool FileUtils::isListedFile(std::string_view path) const {
    const size_t slash = path.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    auto listing = m_listings.find(folder);
    if (listing == m_listings.end()) {
        const std::string name(folder);
        listing = m_listings.emplace(name, regularFilesIn(name)).first;
    }
    if (!listing->second.listed) {
        return isRegularFile(std::string(path));
    }
    const std::string_view file = path.substr(slash == std::string_view::npos ? 0 : slash + 1);
    return listing->second.names.find(file) != listing->second.names.end();
}

const std::vector<std::string>& FileUtils::folders() const {
    if (m_folders.empty()) {
        const fs::path root = normalFolder(m_root);
        m_folders.push_back(root.string());
        for (const std::string& searchPath : m_searchPaths) {
            const fs::path folder = fs::path(searchPath);
            m_folders.push_back(folder.is_absolute()
                                    ? normalFolder(searchPath).string()
                                    : normalFolder((root / folder).string()).string());
        }
    }
    return m_folders;
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    std::string path = find(name, nullptr);
    if (!path.empty()) {
        return path;
    }
    // Looked up again only to name every place for the error line.
    std::vector<std::string> searched;
    path = find(name, &searched);
    if (path.empty()) {
        std::string places;
        for (const std::string& place : searched) {
            places += (places.empty() ? "" : ", ") + place;
        }
        logError("file %s not found; looked in %s", quotedText(name).c_str(), places.c_str());
    }
    return path;
}

bool FileUtils::isFileExist(const std::string& name) const {
    return !find(name, nullptr).empty();
}

namespace {
// Reads the whole file into `out`; returns 0 or the errno of the failure.
template <typename Bytes> int readWhole(const std::string& path, Bytes& out) {
    if (const std::optional<std::string> packed = appAssetPath(path)) {
        std::string bytes;
        std::string ignored;
        if (!assetSource()->read(*packed, kMaxAssetFileBytes, bytes, ignored)) {
            return EIO;
        }
        if (bytes.size() > kMaxAssetFileBytes) {
            return EFBIG;
        }
        out.assign(bytes.begin(), bytes.end());
        return 0;
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return errno;
    }
    // The size is only a hint: a file that changes while it is read is read as it is.
    std::error_code sizeError;
    const std::uintmax_t size = fs::file_size(path, sizeError);
    if (!sizeError && size <= out.max_size()) {
        out.reserve(static_cast<size_t>(size));
    }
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
        logError("file %s (found as %s) cannot be read: %s", quotedText(name).c_str(),
                 quotedText(path).c_str(), std::strerror(error));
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

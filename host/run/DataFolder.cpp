/*
 * Provides the run's data folder and removes it again if it was a temporary one. prepare() takes
 * the named folder, or makes a uniquely named one in memory or in the system's temporary folder.
 * m_temporary records which case applied, and release(), which the destructor also calls, deletes
 * only when it is set.
 */
#include "host/run/DataFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace host {

namespace fs = std::filesystem;

DataFolder::~DataFolder() {
    release();
}

namespace {

constexpr const char* kMemoryFolder = "/dev/shm";

// A fresh folder below `base`, or "" with errno set.
std::string makeTemporaryFolder(const fs::path& base) {
    std::string pattern = (base / "dairy-data-XXXXXX").string();
    // mkdtemp writes the chosen letters over the X's in place, so it needs a writable buffer with
    // its own terminating zero.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return mkdtemp(buffer.data()) ? std::string(buffer.data()) : std::string();
}

} // namespace

bool DataFolder::prepare(const std::optional<std::string>& named, std::string& error,
                         Scratch scratch) {
    std::error_code code;
    if (named) {
        // Checked first so that a plain file under this name gets a message of its own.
        if (fs::exists(*named, code) && !fs::is_directory(*named, code)) {
            error = "the data folder " + *named + " is not a folder";
            return false;
        }
        // An existing folder is no error, though the call then returns false; hence the test of
        // `code` and not of the result.
        fs::create_directories(*named, code);
        if (code) {
            error = "cannot create the data folder " + *named + ": " + code.message();
            return false;
        }
        m_path = *named;
        m_temporary = false;
        return true;
    }
    if (scratch == Scratch::InMemory && fs::is_directory(kMemoryFolder, code)) {
        // Not writable there (a container's read-only /dev/shm): the temporary folder serves.
        m_path = makeTemporaryFolder(kMemoryFolder);
        if (!m_path.empty()) {
            m_temporary = true;
            return true;
        }
    }
    const fs::path base = fs::temp_directory_path(code);
    if (code) {
        error = "no temporary folder for the run's data: " + code.message();
        return false;
    }
    m_path = makeTemporaryFolder(base);
    if (m_path.empty()) {
        error = "cannot create a temporary data folder in " + base.string() + ": " +
                std::strerror(errno);
        return false;
    }
    m_temporary = true;
    return true;
}

void DataFolder::release() {
    if (m_temporary && !m_path.empty()) {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
        // Clearing the flag makes a second call, such as the destructor's after an explicit
        // release(), do nothing. m_path keeps the old name.
        m_temporary = false;
    }
}

} // namespace host

/*
 * Works on real files below one unique folder: the constructor makes it, the path helpers join
 * names onto it, and the destructor deletes the tree.
 */
#include "support/engine/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "dairy-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable, zero-ended copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    m_path = buffer.data();
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

std::string TempDir::operator/(const std::string& relative) const {
    return (fs::path(m_path) / relative).string();
}

std::string TempDir::write(const std::string& relative, const std::string& bytes) const {
    const fs::path full = fs::path(m_path) / relative;
    fs::create_directories(full.parent_path());
    // The temporary stream closes at the end of this statement, before the path is returned.
    std::ofstream(full, std::ios::binary | std::ios::trunc) << bytes;
    return full.string();
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace testing_support

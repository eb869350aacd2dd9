#pragma once

#include <string>

namespace testing_support {

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::string& path() const { return m_path; }
    // path()/relative
    [[nodiscard]] std::string operator/(const std::string& relative) const;

    // Writes `bytes` to path()/relative, creating the folders on the way; returns the full path.
    std::string write(const std::string& relative, const std::string& bytes) const;

private:
    std::string m_path;
};

// The whole content of a file, or "" when it cannot be read.
std::string readFile(const std::string& path);

} // namespace testing_support

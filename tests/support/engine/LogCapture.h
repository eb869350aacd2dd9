#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Collects every engine log line while it lives; the log is silent again afterwards.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::vector<std::string>& lines() const { return m_lines; }
    // Lines that contain `part`.
    [[nodiscard]] std::vector<std::string> matching(std::string_view part) const;
    void clear() { m_lines.clear(); }

private:
    std::vector<std::string> m_lines;
};

} // namespace testing_support

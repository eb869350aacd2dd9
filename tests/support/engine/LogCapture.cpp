/*
 * Routes engine log lines into a vector through a sink that captures `this`, so the object must
 * stay where it is until its destructor clears the sink.
 */
#include "support/engine/LogCapture.h"

#include "engine/core/Log.h"

namespace testing_support {

LogCapture::LogCapture() {
    engine::Log::setSink([this](const std::string& line) { m_lines.push_back(line); });
}

LogCapture::~LogCapture() {
    engine::Log::setSink({});
}

std::vector<std::string> LogCapture::matching(std::string_view part) const {
    std::vector<std::string> out;
    for (const std::string& line : m_lines) {
        if (line.find(part) != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

} // namespace testing_support

#include "host/script/ScriptWriter.h"

#include "host/run/GameRunner.h"
#include "host/script/ScriptParser.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace host {

ScriptWriter::~ScriptWriter() {
    close();
}

bool ScriptWriter::open(const std::string& path, const std::string& heading, std::string& error) {
    m_path = path;
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    writeText(heading);
    return true;
}

void ScriptWriter::write(int64_t frames, const std::string& line) {
    writeWaits(frames);
    writeText(line + "\n");
}

void ScriptWriter::writeWaits(int64_t frames) {
    // One wait at most as long as a script allows.
    const auto most = static_cast<int64_t>(ScriptParser::kMaxSeconds / GameRunner::kFrameSeconds);
    while (frames > 0 && m_file && !m_failed) {
        const int64_t now = std::min(frames, most);
        writeText("wait " + waitFor(now) + "\n");
        frames -= now;
    }
}

void ScriptWriter::writeText(const std::string& text) {
    if (!m_file || m_failed) {
        return;
    }
    errno = 0;
    if (std::fputs(text.c_str(), m_file) < 0 || std::fflush(m_file) != 0) {
        m_failed = true;
        m_failure = errno != 0 ? std::strerror(errno) : "write error";
    }
}

void ScriptWriter::close() {
    if (!m_file) {
        return;
    }
    errno = 0;
    if (std::fclose(m_file) != 0 && !m_failed) {
        m_failed = true;
        m_failure = errno != 0 ? std::strerror(errno) : "write error";
    }
    m_file = nullptr;
}

std::string ScriptWriter::number(float value) {
    // The script reads a number as a double and keeps it as a float: the double of this very
    // float, written in the fewest digits that read back as it, comes back exact.
    char text[64];
    const auto [end, failure] = std::to_chars(text, text + sizeof text, static_cast<double>(value));
    return failure == std::errc() ? std::string(text, end) : std::string("0");
}

std::string ScriptWriter::waitFor(int64_t frames) {
    const double seconds = static_cast<double>(frames) * GameRunner::kFrameSeconds;
    char text[64];
    for (int digits = 0;; ++digits) {
        std::snprintf(text, sizeof text, "%.*f", digits, seconds);
        if (std::llround(std::strtod(text, nullptr) / GameRunner::kFrameSeconds) == frames) {
            return text;
        }
    }
}

} // namespace host

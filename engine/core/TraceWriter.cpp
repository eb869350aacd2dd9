/*
 * Writes each event it is given as one line of JSON to the file open() made. Without an open file,
 * record() and flush() do nothing and close() succeeds. A failed write does not stop later ones.
 */
#include "engine/core/TraceWriter.h"

#include <cerrno>
#include <cstring>

namespace engine {

TraceWriter::~TraceWriter() {
    std::string ignored;
    close(ignored);
}

bool TraceWriter::open(const std::string& path, std::string& error) {
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) {
        error = "cannot write the trace file " + path + ": " + std::strerror(errno);
        return false;
    }
    m_path = path;
    m_failed = false;
    return true;
}

void TraceWriter::record(const TraceEvent& event) {
    if (!m_file) {
        return;
    }
    const std::string line = event.toJsonLine();
    if (std::fwrite(line.data(), 1, line.size(), m_file) != line.size() ||
        std::fputc('\n', m_file) == EOF) {
        m_failed = true;
    }
}

void TraceWriter::flush() {
    if (m_file && std::fflush(m_file) != 0) {
        m_failed = true;
    }
}

bool TraceWriter::close(std::string& error) {
    if (!m_file) {
        return true;
    }
    const bool flushed = std::fflush(m_file) == 0;
    const bool closed = std::fclose(m_file) == 0;
    // Cleared even when closing failed, so that the destructor's close() does not close the file
    // twice.
    m_file = nullptr;
    // m_failed carries over a failure from any earlier record() or flush().
    if (m_failed || !flushed || !closed) {
        error = "the trace file " + m_path + " could not be written in full";
        return false;
    }
    return true;
}

} // namespace engine

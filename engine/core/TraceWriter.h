#pragma once

#include "engine/core/Trace.h"

#include <cstdio>
#include <string>

namespace engine {

// Writes trace events to a file as JSON Lines, one TraceEvent::toJsonLine() a line: the trace
// file of both front ends, the desktop host and an app that asks the library for one.
class TraceWriter : public TraceSink {
public:
    TraceWriter() = default;
    ~TraceWriter() override;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Creates or truncates the file. Returns false with `error` naming the file and the reason.
    bool open(const std::string& path, std::string& error);
    void record(const TraceEvent& event) override;
    // Hands what is buffered to the system; the runner calls it once a frame, so a run that
    // dies keeps its trace up to the last frame.
    void flush();
    // Returns false with `error` when any line could not be written.
    bool close(std::string& error);

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
};

} // namespace engine

#pragma once

#include <functional>
#include <string>

namespace engine {

// The engine's debug log: printf-style lines that a player never sees. Silent unless a sink is
// set; every line is also reported to the trace as a "log" event {text}.
class Log {
public:
    using Sink = std::function<void(const std::string& line)>;
    // Main thread only; pass an empty function to silence the log again.
    static void setSink(Sink sink);
    static void write(const std::string& line);
};

// Formats and writes one debug line (printf rules). Safe to call at any time.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One error line that whoever runs the game must see even with no log sink: written to the log
// (and so the trace) and to stderr. For faults the engine survives, such as a missing asset.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine

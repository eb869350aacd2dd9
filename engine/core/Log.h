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

    // Shown every error line first (logError); when it answers true, it has accounted for the
    // line, which then goes to the trace only, not to the sink or stderr. For a host that
    // provokes a fault on purpose and counts the game's answer to it. Runs on the thread that
    // logs; empty: none.
    using ErrorFilter = std::function<bool(const std::string& line)>;
    static void setErrorFilter(ErrorFilter filter);
};

// Formats and writes one debug line (printf rules). Safe to call at any time.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One error line that whoever runs the game must see even with no log sink: written to the log
// (and so the trace) and to stderr. For faults the engine survives, such as a missing asset.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine

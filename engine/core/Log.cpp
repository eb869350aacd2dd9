#include "engine/core/Log.h"

#include "engine/core/Trace.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}
Log::Sink& sink() {
    static Log::Sink instance;
    return instance;
}
Log::ErrorFilter& errorFilter() {
    static Log::ErrorFilter instance;
    return instance;
}
void traceLine(const std::string& line) {
    if (Trace::enabled()) {
        Trace::emit("log", {{"text", line}});
    }
}
} // namespace

void Log::setSink(Sink newSink) {
    std::lock_guard lock(sinkMutex());
    sink() = std::move(newSink);
}

void Log::write(const std::string& line) {
    {
        std::lock_guard lock(sinkMutex());
        if (sink()) {
            sink()(line);
        }
    }
    traceLine(line);
}

void Log::setErrorFilter(ErrorFilter filter) {
    std::lock_guard lock(sinkMutex());
    errorFilter() = std::move(filter);
}

namespace {
// Most lines fit; a longer one is formatted a second time, into a string of its exact length.
constexpr size_t kShortLine = 256;

std::string formatLine(const char* format, va_list args) {
    char shortLine[kShortLine];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(shortLine, sizeof shortLine, format, copy);
    va_end(copy);
    if (length <= 0) {
        return {};
    }
    const auto size = static_cast<size_t>(length);
    if (size < sizeof shortLine) {
        return {shortLine, size};
    }
    std::string line(size, '\0');
    std::vsnprintf(line.data(), size + 1, format, args); // its last byte, the string's own NUL
    return line;
}
} // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    Log::write(line);
}

void logError(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    Log::ErrorFilter filter;
    {
        // Called outside the lock, so that it may write to the log itself.
        std::lock_guard lock(sinkMutex());
        filter = errorFilter();
    }
    if (filter && filter(line)) {
        traceLine(line);
        return;
    }
    Log::write(line);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

} // namespace engine

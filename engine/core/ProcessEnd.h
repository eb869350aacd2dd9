#pragma once

#include <functional>

namespace engine {

using ProcessEndHandler = std::function<void(int status)>;

// Ends the process the way the host wants: reports "exit" {status} to the trace, then calls the
// handler, which by default is std::exit(status). A replaced handler may return; so does this
// call then, and the caller goes on as after any other call.
void endProcess(int status);

// Replaces the handler; an empty one restores std::exit. Returns the handler it replaced.
ProcessEndHandler setProcessEndHandler(ProcessEndHandler handler);

// Installs a handler for its lifetime (tests) and puts the previous one back.
class ScopedProcessEndHandler {
public:
    explicit ScopedProcessEndHandler(ProcessEndHandler handler)
        : m_previous(setProcessEndHandler(std::move(handler))) {}
    ~ScopedProcessEndHandler() { setProcessEndHandler(std::move(m_previous)); }
    ScopedProcessEndHandler(const ScopedProcessEndHandler&) = delete;
    ScopedProcessEndHandler& operator=(const ScopedProcessEndHandler&) = delete;

private:
    ProcessEndHandler m_previous;
};

} // namespace engine

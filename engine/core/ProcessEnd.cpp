/*
 * Reports the exit status to the trace, then ends the process through a replaceable handler.
 */
#include "engine/core/ProcessEnd.h"

#include "engine/core/Trace.h"

#include <cstdlib>
#include <mutex>

namespace engine {

namespace {
std::mutex g_handlerMutex;
ProcessEndHandler g_handler;
} // namespace

void endProcess(int status) {
    Trace::emit("exit", {{"status", status}});
    ProcessEndHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        // Copied so that the call happens outside the lock: a handler may then call
        // setProcessEndHandler() without deadlocking.
        handler = g_handler;
    }
    if (handler) {
        handler(status);
    } else {
        std::exit(status);
    }
}

ProcessEndHandler setProcessEndHandler(ProcessEndHandler handler) {
    std::lock_guard lock(g_handlerMutex);
    ProcessEndHandler previous = std::move(g_handler);
    g_handler = std::move(handler);
    return previous;
}

} // namespace engine

#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

// An X server of our own for a test program (Xvfb): it picks a free display number itself and
// tells it through a pipe, so parallel test programs never collide. Stopped when destroyed.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Empty on success, else why there is no server.
    std::string start();
    // ":N" once started.
    [[nodiscard]] const std::string& display() const { return m_display; }

    // The program's path on $PATH, or "".
    static std::string findProgram(const std::string& name);

private:
    pid_t m_pid = 0;
    std::string m_display;
};

} // namespace testing_support

/*
 * Spawns Xvfb with the write end of a pipe as its -displayfd and blocks until the display number
 * and a newline arrive there. The destructor ends the child through `m_pid`, which stays set when
 * no number came, so a server that never answered is stopped too.
 */
#include "support/engine/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

extern char** environ;

namespace testing_support {

std::string XvfbServer::start() {
    const std::string program = findProgram("Xvfb");
    if (program.empty()) {
        return "Xvfb is not installed (the Debian package xvfb)";
    }
    int fds[2];
    if (pipe(fds) != 0) {
        return "no pipe for Xvfb";
    }
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {program,       "-displayfd", fd,    "-screen", "0",
                                     "1024x768x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned =
        posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its copy of the write end: while that is open, the read below would
    // never see end of file if Xvfb exited early.
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        m_pid = 0;
        return "Xvfb did not start";
    }
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    char c = 0;
    // The 20 s limit applies to each wait for a byte. A newline, a timeout or end of file ends the
    // loop; "99" and a newline give the display ":99".
    while (poll(&wait, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    if (number.empty()) {
        return "Xvfb gave no display number within 20 s";
    }
    m_display = ":" + number;
    return "";
}

XvfbServer::~XvfbServer() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        // Reaps the child, so no zombie is left and the server has exited before the test program
        // goes on.
        waitpid(m_pid, &status, 0);
    }
}

std::string XvfbServer::findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // `<=` lets a trailing colon count as an empty entry: "/bin:" is searched as /bin and then as
    // the current folder.
    while (start <= rest.size()) {
        const size_t colon = rest.find(':', start);
        const std::string folder = rest.substr(start, colon - start);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    return "";
}

} // namespace testing_support

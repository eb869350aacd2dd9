// The start of the desktop host, `dairy --version`, against an empty C++ program's, side by
// side in one run: what the host costs before it does anything (its libraries mapped and
// relocated, the game library's static set-up, and the exit). Each iteration starts the program
// and waits for it; the time taken is the child's own processor time (user + system, from
// wait4), which a loaded machine does not inflate as it does the wall clock.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

double seconds(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Starts `arguments` with its output thrown away and answers the child's processor seconds, or
// a negative number when it could not start or did not exit with 0.
double childSeconds(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        return -1;
    }
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void measureStart(benchmark::State& state, const std::vector<std::string>& arguments) {
    for (auto _ : state) {
        const double spent = childSeconds(arguments);
        if (spent < 0) {
            state.SkipWithError((arguments.front() + " did not run").c_str());
            return;
        }
        state.SetIterationTime(spent);
    }
}

void BM_HostVersionStart(benchmark::State& state) {
    measureStart(state, {DAIRY_HOST, "--version"});
}
BENCHMARK(BM_HostVersionStart)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_EmptyProgramStart(benchmark::State& state) {
    measureStart(state, {DAIRY_EMPTY_PROGRAM});
}
BENCHMARK(BM_EmptyProgramStart)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

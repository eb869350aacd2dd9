/*
 * Starts the host as a child process, waits for it and hands back its exit status and output, then
 * offers helpers to take apart what it wrote. A run goes from argument and environment lists
 * through posix_spawnp to two capture files, which are read once the child has ended. Traces take
 * a second path: readTrace parses the file into TraceLine entries, ofKind narrows them by kind,
 * and the accessors look fields up in the parsed JSON each entry keeps alive.
 */
#include "host/HostProcess.h"

#include "support/engine/Emulator.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <sstream>

extern char** environ;

namespace host::test {

HostRun runHost(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment) {
    return runHostAt(DAIRY_HOST, arguments, environment);
}

HostRun runHostAt(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment) {
    testing_support::TempDir capture;
    const std::string outPath = capture / "stdout";
    const std::string errPath = capture / "stderr";

    // Any emulator words come first, with the program as their argument; when there are none, the
    // program itself is argv.front() and is what gets started.
    std::vector<std::string> argv = testing_support::emulatorWords();
    argv.push_back(program);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> argPointers;
    // The pointers refer into the strings of argv, so they are taken only once it is complete; a
    // later push_back could move the strings and leave them dangling. The same holds for env
    // below.
    for (std::string& argument : argv) {
        argPointers.push_back(argument.data());
    }
    // The spawn call finds the end of each list by its null pointer.
    argPointers.push_back(nullptr);

    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& extra : environment) {
            // Names are compared up to the '=', so an extra "PATH=/x" drops the inherited PATH
            // entry. Keeping both would leave it to the child's lookup which one counts.
            replaced = replaced || extra.substr(0, extra.find('=')) == name;
        }
        if (!replaced) {
            env.push_back(text);
        }
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envPointers;
    for (std::string& entry : env) {
        envPointers.push_back(entry.data());
    }
    envPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its input gets end of file at once instead of waiting on the test's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Output goes to files rather than pipes, so the parent can simply wait: a full pipe that
    // nobody reads would block the child for good.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawnp: an emulator is named without its folder.
    const int spawned = posix_spawnp(&pid, argv.front().c_str(), &actions, nullptr,
                                     argPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    HostRun run;
    // The spawn call returns its error number instead of setting errno. The run handed back then
    // keeps status -1 and empty texts.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << argv.front() << ": " << std::strerror(spawned);
        return run;
    }
    int wstatus = 0;
    // A signal to the test process can interrupt the wait before the child has ended, so it is
    // repeated.
    while (waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
    run.out = testing_support::readFile(outPath);
    run.err = testing_support::readFile(errPath);
    return run;
}

std::string TraceLine::text(const char* field) const {
    const json_t* value = json_object_get(object.get(), field);
    return json_is_string(value) ? json_string_value(value) : "";
}

double TraceLine::number(const char* field) const {
    // Jansson gives 0 for a field that is absent or not a number; has() tells an absent field from
    // a real 0.
    return json_number_value(json_object_get(object.get(), field));
}

bool TraceLine::flag(const char* field) const {
    return json_is_true(json_object_get(object.get(), field));
}

bool TraceLine::has(const char* field) const {
    // A field holding JSON null counts as present, since the lookup then returns a value and not a
    // null pointer.
    return json_object_get(object.get(), field) != nullptr;
}

std::vector<TraceLine> readTrace(const std::string& path) {
    std::vector<TraceLine> out;
    std::istringstream in(testing_support::readFile(path));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        json_error_t error;
        json_t* parsed = json_loads(line.c_str(), 0, &error);
        // These are borrowed references that live as long as parsed does. If the line did not
        // parse, the lookups on null give null and the check below rejects it, as it does a blank
        // line.
        const json_t* t = json_object_get(parsed, "t");
        const json_t* f = json_object_get(parsed, "f");
        const json_t* ev = json_object_get(parsed, "ev");
        if (!json_is_object(parsed) || !json_is_number(t) || !json_is_integer(f) ||
            !json_is_string(ev)) {
            ADD_FAILURE() << path << ":" << number << ": not a trace event: " << line;
            json_decref(parsed);
            continue;
        }
        TraceLine entry;
        entry.t = json_number_value(t);
        entry.f = json_integer_value(f);
        entry.ev = json_string_value(ev);
        // Takes over the reference from json_loads; json_decref runs when the last copy of the
        // entry goes, so the copies made by ofKind share one object.
        entry.object.reset(parsed, json_decref);
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<TraceLine> ofKind(const std::vector<TraceLine>& trace, const std::string& ev) {
    std::vector<TraceLine> out;
    for (const TraceLine& line : trace) {
        if (line.ev == ev) {
            out.push_back(line);
        }
    }
    return out;
}

std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    // Lines come without their newline, and a last line that lacks one is still read.
    while (std::getline(in, line)) {
        if (line.find(part) != std::string::npos) {
            out.push_back(line);
        }
    }
    return out;
}

} // namespace host::test

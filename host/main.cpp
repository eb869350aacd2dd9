// dairy: the desktop host. Plays the phone engine's and the app's part around the game library,
// headless and at virtual time: `play` (the autoplay), `run SCRIPT` (scripted input), `shot`
// (frames of either to PNG files), `monkey` (random input the game must survive), `screens`;
// and at real time in a desktop window: `window`. Each command is a runner of the host library.

#include "engine/core/SanitizerBuild.h"
#include "host/commands/CommandLine.h"
#include "host/commands/MonkeyCommand.h"
#include "host/commands/PlayCommand.h"
#include "host/commands/RunCommand.h"
#include "host/commands/ScreensCommand.h"
#include "host/commands/ShotCommand.h"
#include "host/commands/WindowCommand.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#if DAIRY_ADDRESS_SANITIZER
// For sanitizer builds (CTest passes ASAN_OPTIONS and LSAN_OPTIONS in the environment, whose
// flags win over these): the JVM takes SIGSEGV on purpose and must keep its own handler, and its
// stack walking does not cope with fake stacks.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0";
}
// libjvm is loaded with dlopen, so its thread-locals are dynamic TLS, whose bounds LeakSanitizer
// misreads for the JVM's threads and then crashes scanning them: the host's leak check does not
// scan TLS (which can only add false reports, never hide a leak). What is left over from the
// loader's own dlopen bookkeeping (among it the second name it keeps for the game library when
// Java loads it by its real path, while the host found it through RUNPATH $ORIGIN/../lib) and the
// JVM's C heap (never freed) is not ours. Nor is GLib's, which SDL's libraries bring along: it
// keeps per-thread blocks reachable through TLS only, and no code of ours calls it.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:os::malloc\nleak:os::realloc\nleak:os::strdup\n"
           "leak:dl_open_worker_begin\nleak:add_to_global_resize\nleak:add_name_to_object\n"
           "leak:libglib-2.0.so\n";
}
#endif

namespace {

int runCommand(int argc, char** argv) {
    using Command = host::CommandLine::Command;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = host::CommandLine::parse(arguments, error);
    if (!options) {
        std::fprintf(stderr, "dairy: %s (try `dairy --help`)\n", error.c_str());
        return 2;
    }
    switch (options->command) {
    case Command::Print:
        std::printf("%s", options->text.c_str());
        return 0;
    case Command::Screens:
        return host::ScreensCommand::run();
    case Command::Run:
        return host::RunCommand::run(*options);
    case Command::Shot:
        return host::ShotCommand::run(*options);
    case Command::Window:
        return host::WindowCommand::run(*options);
    case Command::Monkey:
        return host::MonkeyCommand::run(*options);
    case Command::Play:
        break;
    }
    return host::PlayCommand::run(*options);
}

} // namespace

int main(int argc, char** argv) {
    // Memory that cannot be had ends the command with one line, never an abort: the parts that
    // take much of it (the pictures) refuse what is too large on their own, this is the edge.
    try {
        return runCommand(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "dairy: out of memory\n");
        return 1;
    }
}

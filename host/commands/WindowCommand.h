#pragma once

namespace host {

struct CommandLine;

// `dairy window`: the game in a desktop window at real time, with sound; a --script runs first,
// then the player goes on with the mouse until the window is closed or the game ends.
//
// The window and its sound come from the window module (WindowModuleLoader): without it (a build
// without SDL2 and SDL2_mixer, a module gone missing), the command fails in one line.
class WindowCommand {
public:
    // Answers the exit status.
    static int run(const CommandLine& options);
};

} // namespace host

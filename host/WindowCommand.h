#pragma once

namespace host {

struct CommandLine;

// `dairy window`: the game in a desktop window at real time, with sound; a --script runs first,
// then the player goes on with the mouse until the window is closed or the game ends.
//
// The one place that knows whether the build has its window (SDL2 and SDL2_mixer): without it,
// the command fails in one line.
class WindowCommand {
public:
    // Answers the exit status.
    static int run(const CommandLine& options);
};

} // namespace host

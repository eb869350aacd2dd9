#pragma once

namespace host {

class RunContext;
struct CommandLine;

// `dairy play`: the autoplay, from the splash screen (or --scene) to the end of the chain.
class PlayCommand {
public:
    // Answers the exit status.
    static int run(const CommandLine& options);
    // The autoplay in a launched context, its outcome on stdout and a stuck report on stderr;
    // answers its status. A run the host has already stopped is not played.
    static int autoplay(RunContext& context);
};

} // namespace host

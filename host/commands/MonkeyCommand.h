#pragma once

namespace host {

struct CommandLine;

// `dairy monkey`: random input in every screen of the chain (see Monkey). Its own summary is on
// stdout, the same for the same seed; the wall time, which is not, on stderr.
class MonkeyCommand {
public:
    // Answers the exit status.
    static int run(const CommandLine& options);
};

} // namespace host

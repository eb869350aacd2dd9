#pragma once

namespace host {

class GameRunner;
class ShotTaker;
struct CommandLine;

// `dairy shot`: the autoplay (or --script) run headless as `play` and `run` do, with the frame
// at each --at written to a PNG file.
class ShotCommand {
public:
    // Answers the exit status.
    static int run(const CommandLine& options);

private:
    // The end of the run: the shot of the frame before the last touch (or at the end) when no
    // moment was given, else an error for every
    // moment the run did not reach. Answers the run's status.
    static int finish(ShotTaker& shots, const GameRunner& runner, int status);
};

} // namespace host

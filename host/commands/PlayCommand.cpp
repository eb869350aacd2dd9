/*
 * Plays the game through Autoplay in a launched context and, when a record path is given, writes
 * the input to a file. The recorder is opened before the first move, observes the runner during
 * play and is finished afterwards. The exit status is the autoplay's, unless only the recording
 * failed.
 */
#include "host/commands/PlayCommand.h"

#include "host/autoplay/Autoplay.h"
#include "host/run/RunContext.h"
#include "host/script/InputRecorder.h"

#include <cstdio>

namespace host {

int PlayCommand::run(const CommandLine& options) {
    return RunContext(options).run(&PlayCommand::autoplay);
}

int PlayCommand::autoplay(RunContext& context) {
    GameRunner& runner = context.runner();
    if (runner.hasEnded()) {
        return RunContext::kPlayed;
    }
    const std::string& recordPath = context.options().recordPath;
    InputRecorder recorder;
    if (!recordPath.empty()) {
        std::string error;
        if (!recorder.open(recordPath,
                           "# The input of `dairy play`, one frame 1/30 s of game time.\n"
                           "# Replays to the same trace with `dairy run FILE` or "
                           "`dairy-app --script FILE`.\n",
                           error)) {
            // Nothing has been played or attached yet, so returning here leaves the runner as it
            // was.
            return RunContext::badUsage(error);
        }
        runner.setInputObserver(&recorder);
    }
    Autoplay autoplay(runner, context.trace(), context.summary(), stdout);
    int status = autoplay.run(context.options().scene);
    // The runner outlives this function but the recorder is a local, so it must be detached before
    // returning.
    runner.setInputObserver(nullptr);
    if (!recordPath.empty()) {
        std::string error;
        if (!recorder.finish(error)) {
            std::fprintf(stderr, "dairy: %s\n", error.c_str());
            // A failed recording turns 0 into 1; a status that is already nonzero, say 2, is kept.
            status = status == 0 ? 1 : status;
        }
    }
    if (!autoplay.outcome().empty()) {
        std::printf("%s\n", autoplay.outcome().c_str());
    }
    // Stopped by the host, the autoplay did not get stuck: it was cut short.
    if (!autoplay.stuckReport().empty() && runner.stopReason().empty()) {
        std::fprintf(stderr, "%s\n", autoplay.stuckReport().c_str());
    }
    return status;
}

} // namespace host

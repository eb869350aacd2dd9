#include "host/PlayCommand.h"

#include "host/Autoplay.h"
#include "host/RunContext.h"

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
    Autoplay autoplay(runner, context.trace(), context.summary(), stdout);
    const int status = autoplay.run(context.options().scene);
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

/*
 * Runs the random-input command inside a RunContext: check and open may end it early with their
 * own status, and after that every path goes through close.
 */
#include "host/MonkeyCommand.h"

#include "host/Monkey.h"
#include "host/RunContext.h"

#include <cstdio>

namespace host {

int MonkeyCommand::run(const CommandLine& options) {
    RunContext context(options);
    if (const int status = context.check()) {
        return status;
    }
    if (const int status = context.open()) {
        return status;
    }
    // Stays the result when the launch fails, as no monkey then runs to replace it.
    int status = RunContext::kFailed;
    if (context.launch()) {
        Monkey monkey(context.runner(), context.trace(), context.setup(),
                      {options.monkeyEvents, options.monkeySeed, options.scene}, stdout, stderr);
        status = monkey.run();
        context.reportEnd();
    }
    std::fprintf(stderr, "wall time: %.2f s\n", context.summary().wallSeconds());
    return context.close(status);
}

} // namespace host

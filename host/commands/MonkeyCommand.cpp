/*
 * Runs a Monkey inside a RunContext, which calls the lambda with itself and whose result becomes
 * the exit status.
 */
#include "host/commands/MonkeyCommand.h"

#include "host/monkey/Monkey.h"
#include "host/run/RunContext.h"

#include <cstdio>

namespace host {

int MonkeyCommand::run(const CommandLine& options) {
    const auto play = [&options](RunContext& context) {
        Monkey monkey(context.runner(), context.trace(), context.setup(),
                      {options.monkeyEvents, options.monkeySeed, options.scene, options.printLog},
                      stdout, stderr);
        return monkey.run();
    };
    RunContext context(options);
    // Set before run(), so that it already holds when the context starts playing.
    context.keepScratchDataInMemory();
    return context.run(play, RunContext::Ending::WallTime);
}

} // namespace host

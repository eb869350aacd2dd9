/*
 * Loads a script in full, then plays it in a RunContext. Loading is separate from playing so that
 * other commands can check a script before they set up their own context, and then call play()
 * themselves.
 */
#include "host/commands/RunCommand.h"

#include "host/run/RunContext.h"
#include "host/script/Script.h"
#include "host/script/ScriptParser.h"
#include "host/script/ScriptRunner.h"

#include <cstdio>
#include <vector>

namespace host {

int RunCommand::run(const CommandLine& options) {
    Script script;
    // Any nonzero status returns before a RunContext exists, so a bad script launches nothing.
    if (const int status = load(options.scriptPath, script)) {
        return status;
    }
    // The lambda holds `script` by reference, which is enough because run() returns before the
    // local goes.
    return RunContext(options).run(
        [&script](RunContext& context) { return play(context, script); });
}

int RunCommand::loadIfGiven(const std::string& path, Script& script) {
    return path.empty() ? RunContext::kPlayed : load(path, script);
}

int RunCommand::load(const std::string& path, Script& script) {
    std::string text;
    std::string error;
    if (!ScriptParser::readFile(path, text, error)) {
        return RunContext::badUsage(error);
    }
    std::vector<std::string> errors;
    if (ScriptParser::parse(text, path, script, errors)) {
        return RunContext::kPlayed;
    }
    // Parse errors are printed as they come, without the "dairy:" prefix, and the closing line
    // says that nothing was played.
    for (const std::string& line : errors) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    std::fprintf(stderr, "dairy: the script was not run\n");
    return RunContext::kBadUsage;
}

int RunCommand::play(RunContext& context, const Script& script) {
    ScriptRunner scripted(context.runner(), context.trace(), context.summary(), stderr);
    const int status = scripted.run(script);
    if (!scripted.failure().empty()) {
        std::fprintf(stderr, "%s\n", scripted.failure().c_str());
    }
    return status;
}

} // namespace host

#pragma once

#include <string>

namespace host {

class RunContext;
struct CommandLine;
struct Script;

// `dairy run SCRIPT`: scripted input, every line checked before anything runs.
class RunCommand {
public:
    // Answers the exit status.
    static int run(const CommandLine& options);
    // Reads and checks the script at `path`: 0, or kBadUsage with one line when the file cannot
    // be read, or with every bad line said.
    static int load(const std::string& path, Script& script);
    // The same when `path` names a script (the --script of shot and window); 0 when it is empty.
    static int loadIfGiven(const std::string& path, Script& script);
    // Plays `script` in a launched context, a failing line said on stderr; answers its status.
    static int play(RunContext& context, const Script& script);
};

} // namespace host

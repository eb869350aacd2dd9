#pragma once

#include "host/fingers/Gestures.h"
#include "host/script/Script.h"

#include <cstdio>
#include <string>

namespace host {

class GameRunner;
class Summary;
class TraceHub;

// `dairy run SCRIPT`: plays a parsed script's commands in order. Commands take the frames they
// need and no more: a tap one frame, a move or drag one frame a step, `wait` its time; keys,
// presses, releases and Java messages take none.
class ScriptRunner {
public:
    ScriptRunner(GameRunner& runner, TraceHub& trace, Summary& summary, std::FILE* notices)
        : m_runner(runner), m_trace(trace), m_summary(summary), m_notices(notices),
          m_gestures(runner) {}

    // Returns the exit status: 0 when every command ran, 1 when one failed (the reason in
    // failure(), naming the file and line), or the game's own status when it ended the process.
    int run(const Script& script);
    [[nodiscard]] const std::string& failure() const { return m_failure; }

private:
    bool runCommand(const ScriptCommand& command);
    bool fail(const ScriptCommand& command, const std::string& why);
    void note(const ScriptCommand& command, const std::string& what);
    // Adds the screens that entered since the last call to the summary.
    void collectScreens();

    GameRunner& m_runner;
    TraceHub& m_trace;
    Summary& m_summary;
    std::FILE* m_notices;
    Gestures m_gestures;
    std::string m_scriptName;
    std::string m_failure;
    size_t m_seen = 0;
};

} // namespace host

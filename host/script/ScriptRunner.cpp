/*
 * Plays a parsed script one command at a time against the game runner, stopping at the first
 * failure or when the game ends. Each command goes to the gestures, the runner or the Java side,
 * and its outcome comes back as a bool. Failures leave their reason in m_failure for the caller,
 * while notices go straight to the notices stream and let the script go on.
 */
#include "host/script/ScriptRunner.h"

#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "host/run/GameRunner.h"
#include "host/run/JavaSide.h"
#include "host/trace/Summary.h"
#include "host/trace/TraceHub.h"

#include <cmath>

namespace host {

int ScriptRunner::run(const Script& script) {
    m_scriptName = script.name;
    for (const ScriptCommand& command : script.commands) {
        const bool ok = runCommand(command);
        // Collected before either early return, so screens entered during the last command played
        // still count.
        collectScreens();
        // Checked before `ok`: once the game has ended, its own status wins over whatever the
        // command answered.
        if (m_runner.hasEnded()) {
            return m_runner.exitStatus();
        }
        if (!ok) {
            return 1;
        }
    }
    return 0;
}

void ScriptRunner::collectScreens() {
    m_summary.collectScreens(m_trace, m_seen);
}

bool ScriptRunner::runCommand(const ScriptCommand& command) {
    using Kind = ScriptCommand::Kind;
    Gestures::Result result;
    switch (command.kind) {
    case Kind::Wait:
        // No result is looked at here; a game that ends during the wait is caught by run().
        m_runner.runFor(command.seconds);
        return true;
    case Kind::WaitScene: {
        const engine::Director& director = engine::Director::instance();
        // Rounded to whole frames, as 1/30 s has no exact double: 60 s gives 1800 frames.
        const int64_t limit = std::llround(command.seconds / GameRunner::kFrameSeconds);
        const int64_t start = m_runner.frames();
        // The screen is there for input once its scene change has ended.
        while (true) {
            // Looked at before any tick, so a scene already on screen takes no frame, and one
            // reached on the last allowed frame still counts.
            const engine::Scene* scene = director.getRunningScene();
            if (scene && scene->traceName() == command.text && !director.isInTransition()) {
                return true;
            }
            if (m_runner.frames() - start >= limit) {
                char text[32];
                std::snprintf(text, sizeof text, "%g", command.seconds);
                return fail(command, std::string("not reached within ") + text +
                                         " s of game time (on screen: " +
                                         (scene ? scene->traceName() : std::string("none")) + ")");
            }
            if (!m_runner.tick()) {
                // Leaves m_failure unset; run() answers with the game's status if it has ended.
                return false;
            }
        }
    }
    case Kind::Tap:
        result = m_gestures.tap(command.at);
        break;
    case Kind::Press:
        result = m_gestures.press(command.at);
        break;
    case Kind::Move:
        result = m_gestures.moveTo(command.at, command.moves);
        break;
    case Kind::Release:
        result = m_gestures.release();
        break;
    case Kind::Drag:
        result = m_gestures.drag(command.at, command.to, command.moves);
        break;
    case Kind::Key:
        result = m_gestures.key(command.key);
        break;
    case Kind::Background:
        m_runner.enterBackground();
        return true;
    case Kind::Foreground:
        m_runner.enterForeground();
        return true;
    case Kind::JavaSend:
        if (!m_runner.java().isConnected()) {
            note(command, "skipped: running without the Java side");
        } else if (!m_runner.java().send(command.text)) {
            note(command, "the Java side's call threw; see the debug log");
        }
        return true;
    }
    if (!result.ok) {
        // A gesture cut short by the game's end is not a script failure: true is returned with no
        // reason set, and run() then returns the exit status.
        return m_runner.hasEnded() || fail(command, result.error);
    }
    if (!result.dropped.empty()) {
        note(command, result.dropped);
    }
    return true;
}

bool ScriptRunner::fail(const ScriptCommand& command, const std::string& why) {
    m_failure =
        m_scriptName + ":" + std::to_string(command.line) + ": " + command.describe() + ": " + why;
    return false;
}

void ScriptRunner::note(const ScriptCommand& command, const std::string& what) {
    std::fprintf(m_notices, "%s:%d: %s: %s\n", m_scriptName.c_str(), command.line,
                 command.describe().c_str(), what.c_str());
    std::fflush(m_notices);
}

} // namespace host

#include "host/commands/ShotCommand.h"

#include "host/commands/PlayCommand.h"
#include "host/commands/RunCommand.h"
#include "host/pictures/ShotTaker.h"
#include "host/run/RunContext.h"
#include "host/script/Script.h"

#include <cstdio>
#include <functional>

namespace host {

namespace {
// Takes the shots due now; stops the run once every shot is taken or one could not be written.
bool shootAfterFrame(ShotTaker& shots, GameRunner& runner) {
    if (!shots.afterFrame(runner.gameTime())) {
        runner.stop(shots.allTaken() ? "every shot was taken" : shots.failure());
    }
    return !runner.hasEnded();
}

bool isTouchBegan(const engine::TraceEvent& event) {
    return event.kind == "touch" && event.field("phase").asString() == "began";
}

// The autoplay without moments: the first frame drawn after each touch began is kept, so the
// last one kept shows what the run's last touch was made on, the finger down. (The autoplay's
// end is the main menu fading in, nearly black.)
std::function<bool()> keepingTheFrameOfEachTouch(ShotTaker& shots, TraceHub& trace) {
    return [&shots, &trace, since = trace.end()]() mutable {
        if (trace.anySince(since, isTouchBegan)) {
            shots.keepFrame();
        }
        since = trace.end();
        return true;
    };
}
} // namespace

int ShotCommand::run(const CommandLine& options) {
    Script script;
    const bool scripted = !options.scriptPath.empty();
    if (const int status = RunCommand::loadIfGiven(options.scriptPath, script)) {
        return status;
    }
    RunContext context(options);
    if (const int status = context.check()) {
        return status;
    }
    ShotTaker shots(options.shotPath, options.shotTimes);
    std::string error;
    if (!shots.prepare(error)) {
        return RunContext::badUsage(error);
    }
    if (const int status = context.open()) {
        return status;
    }
    GameRunner& runner = context.runner();
    // Without moments, a script's own end is its shot: nothing to do after each frame.
    std::function<bool()> afterFrame;
    if (shots.hasMoments()) {
        afterFrame = [&] { return shootAfterFrame(shots, runner); };
    } else if (!scripted) {
        afterFrame = keepingTheFrameOfEachTouch(shots, context.trace());
    }
    if (afterFrame) {
        runner.setFrameObserver(afterFrame);
    }
    int status = RunContext::kFailed;
    if (context.launch()) {
        // A shot at 0 s is the frame the launch left.
        if (afterFrame) {
            afterFrame();
        }
        status = scripted ? RunCommand::play(context, script) : PlayCommand::autoplay(context);
        context.reportEnd();
        status = finish(shots, runner, status);
    }
    context.printSummary();
    return context.close(status);
}

int ShotCommand::finish(ShotTaker& shots, const GameRunner& runner, int status) {
    if (!runner.stopReason().empty() && shots.failure().empty()) {
        status = RunContext::kPlayed; // stopped after the last shot
    }
    if (!shots.hasMoments()) {
        shots.takeDefault();
    }
    if (!shots.failure().empty()) {
        std::fprintf(stderr, "dairy: %s\n", shots.failure().c_str());
        status = RunContext::kFailed;
    } else if (!shots.allTaken()) {
        std::fprintf(stderr, "dairy: no shot at %s: the run ended at %s s of game time\n",
                     shots.pending().c_str(), ShotTaker::secondsText(runner.gameTime()).c_str());
        status = RunContext::kFailed;
    }
    for (const std::string& path : shots.written()) {
        std::printf("shot: %s\n", path.c_str());
    }
    return status;
}

} // namespace host

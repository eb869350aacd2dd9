#include "host/commands/WindowCommand.h"

#include "engine/audio/AudioEngine.h"
#include "host/commands/RunCommand.h"
#include "host/pictures/WindowFrames.h"
#include "host/pictures/WindowModuleLoader.h"
#include "host/run/RunContext.h"
#include "host/script/Script.h"
#include "host/script/ScriptRecorder.h"

#include <cstdio>

namespace host {

namespace {
// The comment lines that start a recording: how to replay it to the same trace.
std::string replayHeading(const CommandLine& options) {
    char frame[64];
    std::snprintf(frame, sizeof frame, "%gx%g", options.frame.width, options.frame.height);
    std::string replay = "dairy run FILE --frame " + std::string(frame);
    if (options.scene) {
        replay += " --scene " + *options.scene;
    }
    if (options.jvmLibrary == "none") {
        replay += " --jvm none";
    }
    return "# Played by hand in `dairy window`, one frame 1/30 s of game time.\n"
           "# Replays to the same trace with `" +
           replay + "`" + (options.dataFolder ? ", from the stored settings it began with" : "") +
           ".\n";
}

// The script first (when there is one), then the player goes on with the mouse until the
// window is closed or the game ends; the screens entered on the way count in the summary.
// Answers the run's status.
int play(RunContext& context, WindowFrames& window, const Script* script) {
    const int status = script ? RunCommand::play(context, *script) : RunContext::kPlayed;
    if (script && context.options().closeAtEnd) {
        window.close();
    }
    size_t seen = script ? context.trace().end() : 0;
    do {
        context.summary().collectScreens(context.trace(), seen);
    } while (context.runner().tick());
    context.summary().collectScreens(context.trace(), seen);
    context.reportEnd();
    if (!context.runner().stopReason().empty()) {
        std::printf("%s\n", context.runner().stopReason().c_str());
    }
    return status;
}
} // namespace

int WindowCommand::run(const CommandLine& options) {
    Script script;
    const bool scripted = !options.scriptPath.empty();
    if (const int status = RunCommand::loadIfGiven(options.scriptPath, script)) {
        return status;
    }
    RunContext context(options);
    if (const int status = context.check()) {
        return status;
    }
    // Before anything else is made: without the window module or a display the run fails at
    // once, in one line.
    std::string error;
    const engine::WindowModule* module = WindowModuleLoader::load(error);
    if (!module) {
        std::fprintf(stderr, "dairy: %s\n", error.c_str());
        return RunContext::kFailed;
    }
    const std::unique_ptr<WindowFrames> window = WindowFrames::open(*module, options.frame, error);
    if (!window) {
        return RunContext::kFailed;
    }
    if (const int status = context.open()) {
        return status;
    }
    WindowFrames::closeOnInterrupt();
    ScriptRecorder recorder(*window, context.runner());
    const bool recording = !options.recordPath.empty();
    if (recording) {
        if (!recorder.open(options.recordPath, replayHeading(options), error)) {
            return context.close(RunContext::badUsage(error));
        }
        window->setInputHandler(
            [&recorder](const engine::WindowFrontEnd::Input& input) { recorder.take(input); });
    }
    // The window plays the sounds; it starts silent, so it goes in before the game sets its
    // music. Without a sound device the recording back end stays (the back end says why).
    if (auto mixer = module->openSound(nullptr)) {
        engine::AudioEngine::instance().setBackend(std::move(mixer));
    }
    context.runner().setFrameSource(recording ? static_cast<GameRunner::FrameSource*>(&recorder)
                                              : window.get());
    int status = RunContext::kFailed;
    if (context.launch()) {
        status = play(context, *window, scripted ? &script : nullptr);
    }
    if (recording && !recorder.finish(error)) {
        std::fprintf(stderr, "dairy: %s\n", error.c_str());
        status = RunContext::kFailed;
    } else if (recording) {
        std::printf("recorded: %s\n", options.recordPath.c_str());
    }
    context.printSummary();
    // The mixer closes its device before the window's SDL goes.
    engine::AudioEngine::instance().setBackend(nullptr);
    return context.close(status);
}

} // namespace host

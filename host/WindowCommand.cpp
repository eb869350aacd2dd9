#include "host/WindowCommand.h"

#include "host/RunContext.h"

#include <cstdio>

#ifdef DAIRY_WITH_WINDOW

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SdlMixerBackend.h"
#include "host/RunCommand.h"
#include "host/Script.h"
#include "host/WindowFrames.h"

namespace host {

namespace {
// The player goes on with the mouse until the window is closed or the game ends; the screens
// entered on the way count in the summary.
void playByHand(RunContext& context, size_t seen) {
    do {
        context.summary().collectScreens(context.trace(), seen);
    } while (context.runner().tick());
    context.summary().collectScreens(context.trace(), seen);
}
} // namespace

int WindowCommand::run(const CommandLine& options) {
    Script script;
    const bool scripted = !options.scriptPath.empty();
    if (scripted) {
        if (const int status = RunCommand::load(options.scriptPath, script)) {
            return status;
        }
    }
    RunContext context(options);
    if (const int status = context.check()) {
        return status;
    }
    // Before anything else is made: without a display the run fails at once. The window reports
    // why in one line.
    std::string error;
    const std::unique_ptr<WindowFrames> window = WindowFrames::open(options.frame, error);
    if (!window) {
        return RunContext::kFailed;
    }
    if (const int status = context.open()) {
        return status;
    }
    // The window plays the sounds; it starts silent, so it goes in before the game sets its
    // music. Without a sound device the recording back end stays (the back end says why).
    if (auto mixer = engine::SdlMixerBackend::create()) {
        engine::AudioEngine::instance().setBackend(std::move(mixer));
    }
    context.runner().setFrameSource(window.get());
    int status = RunContext::kFailed;
    if (context.launch()) {
        status = scripted ? RunCommand::play(context, script) : RunContext::kPlayed;
        if (scripted && options.closeAtEnd) {
            window->close();
        }
        playByHand(context, scripted ? context.trace().end() : 0);
        context.reportEnd();
        if (!context.runner().stopReason().empty()) {
            std::printf("%s\n", context.runner().stopReason().c_str());
        }
    }
    context.printSummary();
    // The mixer closes its device before the window's SDL goes.
    engine::AudioEngine::instance().setBackend(nullptr);
    return context.close(status);
}

} // namespace host

#else

namespace host {

int WindowCommand::run(const CommandLine& options) {
    RunContext context(options);
    if (const int status = context.check()) {
        return status;
    }
    std::fprintf(stderr, "dairy: this build has no window (SDL2 and SDL2_mixer were not found "
                         "when it was built)\n");
    return RunContext::kFailed;
}

} // namespace host

#endif

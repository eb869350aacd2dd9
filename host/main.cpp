// dairy: the desktop host. Plays the phone engine's and the app's part around the game library,
// headless and at virtual time: `play` (the autoplay), `run SCRIPT` (scripted input), `shot`
// (frames of either to PNG files), `monkey` (random input the game must survive), `screens`;
// and at real time in a desktop window: `window`.

#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/SanitizerBuild.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/PlatformStart.h"
#include "host/Autoplay.h"
#include "host/CommandLine.h"
#include "host/DataFolder.h"
#include "host/GameRunner.h"
#include "host/JavaSide.h"
#include "host/JvmLauncher.h"
#include "host/Monkey.h"
#include "host/PlaybookRegistry.h"
#include "host/ScriptParser.h"
#include "host/ScriptRunner.h"
#include "host/ShotTaker.h"
#include "host/Summary.h"
#include "host/TraceHub.h"
#include "host/TraceWriter.h"

#ifdef DAIRY_WITH_WINDOW
#include "engine/audio/SdlMixerBackend.h"
#include "host/WindowFrames.h"
#endif

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#if DAIRY_ADDRESS_SANITIZER
// For sanitizer builds (CTest passes ASAN_OPTIONS and LSAN_OPTIONS in the environment, whose
// flags win over these): the JVM takes SIGSEGV on purpose and must keep its own handler, and its
// stack walking does not cope with fake stacks.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0";
}
// libjvm is loaded with dlopen, so its thread-locals are dynamic TLS, whose bounds LeakSanitizer
// misreads for the JVM's threads and then crashes scanning them: the host's leak check does not
// scan TLS (which can only add false reports, never hide a leak). What is left over from the
// loader's own dlopen bookkeeping and the JVM's C heap (never freed) is not ours. Nor is GLib's,
// which SDL's libraries bring along: it keeps per-thread blocks reachable through TLS only, and
// no code of ours calls it.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:os::malloc\nleak:os::realloc\nleak:os::strdup\n"
           "leak:dl_open_worker_begin\nleak:add_to_global_resize\nleak:libglib-2.0.so\n";
}
#endif

namespace {

constexpr int kPlayed = 0;
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

int badUsage(const std::string& message) {
    std::fprintf(stderr, "dairy: %s\n", message.c_str());
    return kBadUsage;
}

// The game library this process runs, for the Java side to load as the app does.
std::string gameLibraryPath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&dairy_game_start), &info) || !info.dli_fname) {
        return {};
    }
    std::error_code ignored;
    const std::filesystem::path path = std::filesystem::canonical(info.dli_fname, ignored);
    return path.empty() ? std::string(info.dli_fname) : path.string();
}

void listScreens() {
    const host::PlaybookRegistry& registry = host::PlaybookRegistry::instance();
    if (registry.empty()) {
        std::printf("no screen has a playbook yet\n");
        return;
    }
    for (const std::string& screen : registry.screens()) {
        const host::Playbook* playbook = registry.find(screen);
        std::printf("%s%s\n", screen.c_str(), playbook->create ? "" : " (no --scene factory)");
    }
}

// The end of a `shot` run: the shot at the end when no moment was given, else an error for every
// moment the run did not reach. Answers the run's status.
int finishShots(bool shooting, host::ShotTaker& shots, const host::GameRunner& runner, int status) {
    if (!shooting) {
        return status;
    }
    if (!runner.stopReason().empty() && shots.failure().empty()) {
        status = kPlayed; // stopped after the last shot
    }
    if (!shots.hasMoments()) {
        shots.takeNow();
    }
    if (!shots.failure().empty()) {
        std::fprintf(stderr, "dairy: %s\n", shots.failure().c_str());
        status = kFailed;
    } else if (!shots.allTaken()) {
        std::fprintf(stderr, "dairy: no shot at %s: the run ended at %s s of game time\n",
                     shots.pending().c_str(),
                     host::ShotTaker::secondsText(runner.gameTime()).c_str());
        status = kFailed;
    }
    for (const std::string& path : shots.written()) {
        std::printf("shot: %s\n", path.c_str());
    }
    return status;
}

// Everything a run holds, set up in order and torn down in reverse.
int runGame(const host::CommandLine& options, const host::Script* script) {
    const host::PlaybookRegistry& registry = host::PlaybookRegistry::instance();
    const host::Playbook* jumpTo = nullptr;
    if (options.scene) {
        jumpTo = registry.find(*options.scene);
        if (!jumpTo || !jumpTo->create) {
            std::string known;
            for (const std::string& screen : registry.screens()) {
                if (registry.find(screen)->create) {
                    known += (known.empty() ? "" : ", ") + screen;
                }
            }
            return badUsage(
                "--scene " + *options.scene + ": the host cannot start that screen" +
                (known.empty() ? " (it can start none yet)" : " (it can start " + known + ")"));
        }
    }
    std::error_code code;
    if (!std::filesystem::is_directory(options.assetFolder, code)) {
        return badUsage("the asset folder " + options.assetFolder + " is not a folder");
    }

    std::string error;
    const bool shooting = options.command == host::CommandLine::Command::Shot;
    host::ShotTaker shots(options.shotPath, options.shotTimes);
    if (shooting && !shots.prepare(error)) {
        return badUsage(error);
    }
    const bool windowed = options.command == host::CommandLine::Command::Window;
    const bool monkeying = options.command == host::CommandLine::Command::Monkey;
#ifdef DAIRY_WITH_WINDOW
    // Before anything else is made: without a display the run fails at once. The window reports
    // why in one line.
    std::unique_ptr<host::WindowFrames> window;
    if (windowed) {
        window = host::WindowFrames::open(options.frame, error);
        if (!window) {
            return kFailed;
        }
    }
#else
    if (windowed) {
        std::fprintf(stderr, "dairy: this build has no window (SDL2 and SDL2_mixer were not "
                             "found when it was built)\n");
        return kFailed;
    }
#endif

    host::DataFolder data;
    if (!data.prepare(options.dataFolder, error)) {
        return badUsage(error);
    }
    host::TraceWriter writer;
    if (options.tracePath && !writer.open(*options.tracePath, error)) {
        return badUsage(error);
    }
    host::TraceHub hub;
    hub.setWriter(options.tracePath ? &writer : nullptr);
    const engine::ScopedTraceSink traceGuard(&hub);
    if (options.printLog) {
        engine::Log::setSink([](const std::string& line) {
            std::printf("[%.4f] log: %s\n", engine::Director::instance().getTime(), line.c_str());
        });
    }

    host::Summary summary;
    summary.setMeasuring(options.measure);
    std::string notice;
    JavaVM* vm =
        host::JvmLauncher::start(options.jvmLibrary, DAIRY_JAVA_CLASSES, gameLibraryPath(), notice);
    summary.javaSideStarted();
    if (!notice.empty()) {
        std::fprintf(stderr, "%s\n", notice.c_str());
    }
    host::JavaSide java;
    if (vm && !java.connect(vm, error)) {
        std::fprintf(stderr, "%s: messages to Java are dropped\n", error.c_str());
    }

#ifdef DAIRY_WITH_WINDOW
    // The window plays the sounds; it starts silent, so it goes in before the game sets its
    // music. Without a sound device the recording back end stays (the back end says why).
    if (window) {
        if (auto mixer = engine::SdlMixerBackend::create()) {
            engine::AudioEngine::instance().setBackend(std::move(mixer));
        }
    }
#endif

    int status = kPlayed;
    {
        host::GameRunner runner(java, options.tracePath ? &writer : nullptr);
#ifdef DAIRY_WITH_WINDOW
        runner.setFrameSource(window.get());
#endif
        if (shooting && shots.hasMoments()) {
            runner.setFrameObserver([&] {
                if (!shots.afterFrame(runner.gameTime())) {
                    runner.stop(shots.allTaken() ? "every shot was taken" : shots.failure());
                }
                return !runner.hasEnded();
            });
        }
        host::GameRunner::Setup setup;
        setup.frame = options.frame;
        setup.assetFolder = options.assetFolder;
        setup.dataFolder = data.path();
        if (!runner.launch(setup, error)) {
            std::fprintf(stderr, "dairy: %s\n", error.c_str());
            status = 1;
        } else {
            if (jumpTo) {
                host::GameRunner::showScene(jumpTo->create());
            }
            // A shot at 0 s is the frame the launch left.
            if (shooting && shots.hasMoments() && !shots.afterFrame(runner.gameTime())) {
                runner.stop(shots.allTaken() ? "every shot was taken" : shots.failure());
            }
            if (script) {
                host::ScriptRunner scripted(runner, hub, summary, stderr);
                status = scripted.run(*script);
                if (!scripted.failure().empty()) {
                    std::fprintf(stderr, "%s\n", scripted.failure().c_str());
                }
            } else if (monkeying) {
                host::Monkey monkey(runner, hub, setup,
                                    {options.monkeyEvents, options.monkeySeed, options.scene},
                                    stdout, stderr);
                status = monkey.run();
            } else if (!windowed && !runner.hasEnded()) {
                host::Autoplay autoplay(runner, hub, summary, stdout);
                status = autoplay.run(options.scene);
                // Stopped by the host, the autoplay did not get stuck: it was cut short.
                if (!autoplay.outcome().empty()) {
                    std::printf("%s\n", autoplay.outcome().c_str());
                }
                if (!autoplay.stuckReport().empty() && runner.stopReason().empty()) {
                    std::fprintf(stderr, "%s\n", autoplay.stuckReport().c_str());
                }
            }
#ifdef DAIRY_WITH_WINDOW
            if (window) {
                if (script && options.closeAtEnd) {
                    window->close();
                }
                // The player goes on with the mouse until the window is closed or the game ends.
                size_t seen = hub.end();
                if (!script) {
                    seen = 0;
                }
                do {
                    summary.collectScreens(hub, seen);
                } while (runner.tick());
                summary.collectScreens(hub, seen);
            }
#endif
            if (runner.hasEnded() && runner.stopReason().empty()) {
                std::printf("the game ended the process with status %d\n", runner.exitStatus());
            }
            status = finishShots(shooting, shots, runner, status);
            if (windowed && !runner.stopReason().empty()) {
                std::printf("%s\n", runner.stopReason().c_str());
            }
        }
        if (monkeying) {
            // Its own summary is on stdout, the same for the same seed; the wall time is not.
            std::fprintf(stderr, "wall time: %.2f s\n", summary.wallSeconds());
        } else {
            summary.print(stdout, runner, hub);
        }
    }
#ifdef DAIRY_WITH_WINDOW
    // The mixer closes its device before the window's SDL goes.
    if (window) {
        engine::AudioEngine::instance().setBackend(nullptr);
    }
#endif

    // Stored settings are committed on every write; closing checkpoints the file before a
    // temporary folder is removed.
    engine::SettingsStore::instance().close();
    engine::Log::setSink({});
    if (!writer.close(error)) {
        std::fprintf(stderr, "dairy: %s\n", error.c_str());
        status = status == kPlayed ? 1 : status;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = host::CommandLine::parse(arguments, std::getenv("DAIRY_JVM"), error);
    if (!options) {
        std::fprintf(stderr, "dairy: %s\n\n%s", error.c_str(), host::CommandLine::usage());
        return kBadUsage;
    }
    switch (options->command) {
    case host::CommandLine::Command::Help:
        std::printf("%s", host::CommandLine::usage());
        return kPlayed;
    case host::CommandLine::Command::Screens:
        listScreens();
        return kPlayed;
    case host::CommandLine::Command::Run:
    case host::CommandLine::Command::Shot:
    case host::CommandLine::Command::Window: {
        if (options->scriptPath.empty()) {
            return runGame(*options, nullptr);
        }
        host::Script script;
        std::vector<std::string> errors;
        if (!host::ScriptParser::parseFile(options->scriptPath, script, errors)) {
            for (const std::string& line : errors) {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            std::fprintf(stderr, "dairy: the script was not run\n");
            return kBadUsage;
        }
        return runGame(*options, &script);
    }
    case host::CommandLine::Command::Play:
    case host::CommandLine::Command::Monkey:
        break;
    }
    return runGame(*options, nullptr);
}

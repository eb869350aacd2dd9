/*
 * Takes one run of the game from its options to an exit status. run() goes through check(), open()
 * and launch(), hands the launched game to the caller's `play`, then prints the ending and calls
 * close(). A failed check() or open() returns at once, while a failed launch() still reaches the
 * ending and close(). check() leaves the asset folder in m_setup and the screen to jump to in
 * m_jumpTo; open() fills in the rest of m_setup and creates m_runner, which launch(), the ending
 * and runner() depend on.
 */
#include "host/run/RunContext.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/PlatformStart.h"
#include "host/autoplay/PlaybookRegistry.h"
#include "host/run/InstallLayout.h"
#include "host/run/JvmLauncher.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace host {

namespace {

// The game library this process runs, for the Java side to load as the app does.
std::string gameLibraryPath() {
    // dladdr() names the shared object that holds dairy_game_start, so the path is that of the
    // library really loaded in this process.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&dairy_game_start), &info) || !info.dli_fname) {
        return {};
    }
    // With an error code canonical() reports a failure as an empty path, and the name dladdr()
    // gave is then used unresolved.
    std::error_code ignored;
    const std::filesystem::path path = std::filesystem::canonical(info.dli_fname, ignored);
    return path.empty() ? std::string(info.dli_fname) : path.string();
}

// The screens --scene can start, as "A, B".
std::string startableScreens() {
    const PlaybookRegistry& registry = PlaybookRegistry::instance();
    std::string known;
    for (const std::string& screen : registry.screens()) {
        // The same test check() makes on --scene, so the message lists just the screens that would
        // have been accepted.
        if (registry.find(screen)->create) {
            known += (known.empty() ? "" : ", ") + screen;
        }
    }
    return known;
}

} // namespace

// Only a reference to `options` is kept, so the CommandLine has to outlive this object.
RunContext::RunContext(const CommandLine& options)
    : m_options(options), m_executableFolder(InstallLayout::executableFolder()) {}

// The header only declares ScopedTraceSink, and unique_ptr needs the whole type to delete it, so
// the destructor is defined here.
RunContext::~RunContext() = default;

int RunContext::badUsage(const std::string& message) {
    std::fprintf(stderr, "dairy: %s\n", message.c_str());
    return kBadUsage;
}

int RunContext::run(const std::function<int(RunContext&)>& play, Ending ending) {
    // kPlayed is 0, so any other status counts as true and ends the run.
    if (const int status = check()) {
        return status;
    }
    if (const int status = open()) {
        return status;
    }
    // Stands when launch() fails: `play` is skipped and the run ends with status 1.
    int status = kFailed;
    if (launch()) {
        status = play(*this);
        reportEnd();
    }
    if (ending == Ending::Summary) {
        printSummary();
    } else {
        std::fprintf(stderr, "wall time: %.2f s\n", m_summary.wallSeconds());
    }
    return close(status);
}

int RunContext::check() {
    // A JVM named on the command line must be one: only the automatic search falls back to
    // running without Java.
    const std::string& jvm = m_options.jvmLibrary;
    std::string why;
    if (!jvm.empty() && jvm != JvmLauncher::kNone && !JvmLauncher::canLoad(jvm, why)) {
        return badUsage("--jvm " + jvm + ": cannot load it as a JVM (" + why + ")");
    }
    if (m_options.scene) {
        m_jumpTo = PlaybookRegistry::instance().find(*m_options.scene);
        if (!m_jumpTo || !m_jumpTo->create) {
            const std::string known = startableScreens();
            return badUsage("--scene " + *m_options.scene +
                            ": the host cannot start that screen (it can start " + known + ")");
        }
    }
    if (m_options.assetFolder.empty()) {
        const std::vector<std::string> places = InstallLayout::assetFolders(m_executableFolder);
        m_setup.assetFolder = InstallLayout::firstFolder(places);
        if (m_setup.assetFolder.empty()) {
            std::string tried;
            for (const std::string& place : places) {
                tried += (tried.empty() ? "" : ", ") + place;
            }
            return badUsage("no asset folder beside the host (tried " + tried +
                            "): name one with --assets");
        }
        return kPlayed;
    }
    std::error_code code;
    if (!std::filesystem::is_directory(m_options.assetFolder, code)) {
        return badUsage("the asset folder " + m_options.assetFolder + " is not a folder");
    }
    m_setup.assetFolder = m_options.assetFolder;
    return kPlayed;
}

int RunContext::open() {
    std::string error;
    if (!m_data.prepare(m_options.dataFolder, error, m_scratch)) {
        return badUsage(error);
    }
    if (m_options.tracePath && !m_writer.open(*m_options.tracePath, error)) {
        return badUsage(error);
    }
    // Without --trace the hub has no writer but is still installed as the sink, as the summary is
    // printed from it.
    m_hub.setWriter(m_options.tracePath ? &m_writer : nullptr);
    m_traceGuard = std::make_unique<engine::ScopedTraceSink>(&m_hub);
    if (m_options.printLog) {
        engine::Log::setSink([](const std::string& line) {
            std::printf("[%.4f] log: %s\n", engine::Director::instance().getTime(), line.c_str());
        });
    }
    m_summary.setMeasuring(m_options.measure);
    startJavaSide();
    m_runner = std::make_unique<GameRunner>(m_java, m_options.tracePath ? &m_writer : nullptr);
    m_setup.frame = m_options.frame;
    m_setup.dataFolder = m_data.path();
    m_setup.dataIsThrowaway = m_data.isTemporary();
    return kPlayed;
}

// Order of choice: the library named in the options, then what InstallLayout finds from the three
// environment variables, then kNone, for which JvmLauncher::start() returns null with a notice.
std::string RunContext::jvmLibrary() const {
    if (!m_options.jvmLibrary.empty()) {
        return m_options.jvmLibrary;
    }
    const std::string found = InstallLayout::jvmLibrary(
        std::getenv("DAIRY_JVM"), std::getenv("JAVA_HOME"), std::getenv("PATH"));
    return found.empty() ? JvmLauncher::kNone : found;
}

void RunContext::startJavaSide() {
    const std::vector<std::string> places = InstallLayout::classFolders(m_executableFolder);
    std::string classes = InstallLayout::firstFolder(places);
    if (classes.empty() && !places.empty()) {
        classes = places.front(); // named by the error below
    }
    std::string notice;
    JavaVM* vm = JvmLauncher::start(jvmLibrary(), classes, gameLibraryPath(), notice);
    m_summary.javaSideStarted();
    if (!notice.empty()) {
        std::fprintf(stderr, "%s\n", notice.c_str());
    }
    std::string error;
    if (vm && !m_java.connect(vm, classes, error)) {
        std::fprintf(stderr, "%s: messages to Java are dropped\n", error.c_str());
    }
}

bool RunContext::launch() {
    std::string error;
    if (!m_runner->launch(m_setup, error)) {
        std::fprintf(stderr, "dairy: %s\n", error.c_str());
        return false;
    }
    if (m_jumpTo) {
        GameRunner::showScene(m_jumpTo->create());
    }
    return true;
}

void RunContext::reportEnd() const {
    // A runner that ended with a stop reason prints nothing here.
    if (m_runner->hasEnded() && m_runner->stopReason().empty()) {
        std::printf("the game ended the process with status %d\n", m_runner->exitStatus());
    }
}

void RunContext::printSummary() const {
    m_summary.print(stdout, *m_runner, m_hub);
}

int RunContext::close(int status) {
    // The runner was handed the address of m_writer, so it goes before the writer is closed;
    // runner() must not be used afterwards.
    m_runner.reset();
    // Stored settings are committed on every write; closing checkpoints the file before a
    // temporary folder is removed.
    engine::SettingsStore::instance().close();
    engine::Log::setSink({});
    std::string error;
    if (!m_writer.close(error)) {
        std::fprintf(stderr, "dairy: %s\n", error.c_str());
        // A trace that fails to close turns 0 into 1 but leaves another status as it is, so 2
        // stays 2.
        status = status == kPlayed ? kFailed : status;
    }
    return status;
}

} // namespace host

#pragma once

#include "engine/core/TraceWriter.h"
#include "host/commands/CommandLine.h"
#include "host/run/DataFolder.h"
#include "host/run/GameRunner.h"
#include "host/run/JavaSide.h"
#include "host/trace/Summary.h"
#include "host/trace/TraceHub.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {
class ScopedTraceSink;
}

namespace host {

struct Playbook;

// What every command of `dairy` that runs the game needs, set up in order and taken down in
// reverse: the checked options, the data folder, the trace (file and hub), the debug log, the
// Java side and the runner that launches the game. A command calls check(), then open(), then
// launch(), runs its own part, and ends with close().
class RunContext {
public:
    static constexpr int kPlayed = 0;
    static constexpr int kFailed = 1;
    static constexpr int kBadUsage = 2;

    explicit RunContext(const CommandLine& options);
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // How a run ends on the standard streams: the summary block, or (the monkey's, whose own
    // summary is on stdout and the same for the same seed) the wall time on stderr.
    enum class Ending { Summary, WallTime };
    // The whole run of a command: check(), open(), launch(), then `play` in the launched game
    // (answering the run's status), reportEnd(), the ending, close(). Answers the exit status.
    int run(const std::function<int(RunContext&)>& play, Ending ending = Ending::Summary);

    // Without --data, the run's temporary data folder goes in memory where the machine has one
    // (the monkey's: its settings are thrown away and its many launches need not wait on a disk).
    void keepScratchDataInMemory() { m_scratch = DataFolder::Scratch::InMemory; }

    // The --jvm library loads as a JVM, the --scene screen and the asset folder (--assets, else
    // the one beside the host) exist: 0, or kBadUsage with one line said.
    int check();
    // The data folder, the trace file, the log sink, the JVM and the Java side, the runner:
    // 0, or kBadUsage with one line said.
    int open();
    // The game launched, and the --scene screen shown: false with one line said.
    bool launch();
    // The line that says the game ended the process itself, when it did.
    void reportEnd() const;
    // The block that ends every run but the monkey's.
    void printSummary() const;
    // The stored settings, the log and the trace file closed. Answers `status`, or 1 when the
    // trace could not be written whole.
    int close(int status);

    [[nodiscard]] const CommandLine& options() const { return m_options; }
    [[nodiscard]] GameRunner& runner() { return *m_runner; }
    [[nodiscard]] TraceHub& trace() { return m_hub; }
    [[nodiscard]] Summary& summary() { return m_summary; }
    [[nodiscard]] const GameRunner::Setup& setup() const { return m_setup; }

    // One line "dairy: `message`" on the error stream; answers kBadUsage.
    static int badUsage(const std::string& message);

private:
    void startJavaSide();
    [[nodiscard]] std::string jvmLibrary() const;

    const CommandLine& m_options;
    const Playbook* m_jumpTo = nullptr;
    std::string m_executableFolder;
    GameRunner::Setup m_setup;
    DataFolder m_data;
    DataFolder::Scratch m_scratch = DataFolder::Scratch::TemporaryFolder;
    TraceWriter m_writer;
    TraceHub m_hub;
    std::unique_ptr<engine::ScopedTraceSink> m_traceGuard;
    Summary m_summary;
    JavaSide m_java;
    std::unique_ptr<GameRunner> m_runner;
};

} // namespace host

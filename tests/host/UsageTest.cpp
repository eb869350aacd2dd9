// What a user meets first: files and libraries named on the command line that cannot serve, each
// refused in one line with status 2 before the run starts.

#include "host/HostProcess.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace host::test {
namespace {

using testing_support::TempDir;

// One line on stderr, status 2, nothing on stdout and no trace started.
void expectRefusedInOneLine(const HostRun& run, const std::string& message,
                            const std::string& trace) {
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.rfind("dairy: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(trace)) << "the run started";
}

// A library the user named is no fallback: only the automatic search may end without a JVM.
TEST(Usage, AJvmNamedOnTheCommandLineThatDoesNotLoadIsBadUsage) {
    const struct {
        const char* library;
        const char* message;
    } cases[] = {
        {"/no/such/jdk/lib/server/libjvm.so",
         "--jvm /no/such/jdk/lib/server/libjvm.so: cannot load it as a JVM "
         "(/no/such/jdk/lib/server/libjvm.so: cannot open shared object file"},
        {"libm.so.6", "--jvm libm.so.6: cannot load it as a JVM (libm.so.6 has no "
                      "JNI_CreateJavaVM)"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"play", "shot"}) {
            SCOPED_TRACE(std::string(command) + " --jvm " + c.library);
            TempDir dir;
            const std::string trace = dir / "t.jsonl";
            std::vector<std::string> arguments = {command, "--jvm", c.library, "--trace", trace};
            if (std::string(command) == "shot") {
                arguments.insert(arguments.end(), {"--out", dir / "s.png"});
            }
            expectRefusedInOneLine(runHost(arguments), c.message, trace);
        }
    }
}

// Opening a FIFO to write waits for a reader that may never come: the run would hang before its
// first frame.
TEST(Usage, ATraceIntoAFifoIsRefusedBeforeAnythingIsOpened) {
    TempDir dir;
    const std::string fifo = dir / "trace.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string data = dir / "data";
    const HostRun run = runHost({"play", "--jvm", "none", "--trace", fifo, "--data", data});
    expectRefusedInOneLine(run, "--trace: '" + fifo + "' is a FIFO: the trace goes to a file",
                           dir / "none");
    EXPECT_FALSE(std::filesystem::exists(data)) << "the data folder was made";
}

} // namespace
} // namespace host::test

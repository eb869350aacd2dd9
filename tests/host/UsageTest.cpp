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

// The options every command takes, given before or after it.
const char* const kCommonOptions[] = {"--frame", "--assets", "--data",    "--scene",
                                      "--trace", "--log",    "--measure", "--jvm"};

// Each command's help lists every option it takes, its own and those of every command, each
// option's value named and its text apart from it; `dairy help COMMAND` says the same.
TEST(Usage, EachCommandsHelpListsEveryOptionItTakes) {
    const struct {
        const char* command;
        std::vector<const char*> own;
    } cases[] = {
        {"play", {}},
        {"run", {"script SCRIPT"}},
        {"shot", {"--out FILE.png", "--at SECONDS", "--script SCRIPT"}},
        {"window", {"--script SCRIPT", "--close-at-end", "--record FILE"}},
        {"monkey", {"--events N", "--seed S"}},
        {"screens", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const HostRun asked = runHost({c.command, "--help"});
        EXPECT_EQ(asked.status, 0);
        EXPECT_EQ(asked.err, "");
        EXPECT_NE(asked.out.find(std::string("Usage: dairy ") + c.command), std::string::npos)
            << asked.out;
        for (const char* option : c.own) {
            EXPECT_NE(asked.out.find(std::string("  ") + option + " "), std::string::npos)
                << option << " is missing:\n"
                << asked.out;
        }
        for (const char* option : kCommonOptions) {
            EXPECT_NE(asked.out.find(std::string("  ") + option + " "), std::string::npos)
                << option << " is missing:\n"
                << asked.out;
        }
        for (const char* runOn : {"Excludes:", "Needs:", "REQUIRED"}) {
            EXPECT_EQ(asked.out.find(runOn), std::string::npos) << asked.out;
        }
        const HostRun topic = runHost({"help", c.command});
        EXPECT_EQ(topic.status, 0);
        EXPECT_EQ(topic.out, asked.out);
    }
}

// `dairy help script`: the language in short, every command of it with its arguments.
TEST(Usage, HelpOnScriptGivesTheLanguageInShort) {
    const HostRun run = runHost({"help", "script"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    for (const char* usage :
         {"wait SECONDS", "wait-scene CLASSNAME [LIMIT]", "tap AT", "tap X Y", "press AT",
          "move TO MOVES", "release", "drag FROM TO MOVES", "key KEY", "background", "foreground",
          "java-send TEXT", "X,Y in design", "#", "4 MiB"}) {
        EXPECT_NE(run.out.find(usage), std::string::npos) << usage << ":\n" << run.out;
    }
}

// A misspelt command, option, help topic or script command: one line that suggests the nearest.
TEST(Usage, AMisspeltWordIsAnsweredWithTheNearestOne) {
    TempDir dir;
    const struct {
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {{"plya"}, "dairy: unknown command 'plya': did you mean `play`?"},
        {{"shoot"}, "dairy: unknown command 'shoot': did you mean `shot`?"},
        {{"monkee", "--events", "5"}, "dairy: unknown command 'monkee': did you mean `monkey`?"},
        {{"play", "--trcae", "t"}, "dairy: unknown option '--trcae': did you mean `--trace`?"},
        {{"--evnets", "3"}, "dairy: unknown option '--evnets': did you mean `--events`?"},
        {{"help", "scirpt"},
         "dairy: no help on 'scirpt' (there is help on every command and on "
         "script): did you mean `script`?"},
        // Nothing near: no guess.
        {{"xyzzy"}, "dairy: unknown command 'xyzzy' (try `dairy --help`)"},
        {{"run", dir.write("a.txt", "wiat 1\n")},
         dir / "a.txt" + ":1: unknown command 'wiat': did you mean `wait`?"},
        {{"run", dir.write("b.txt", "wait 1\ndrga 1,1 2,2 3\n")},
         dir / "b.txt" + ":2: unknown command 'drga': did you mean `drag`?"},
        {{"run", dir.write("c.txt", "forground\n")},
         dir / "c.txt" + ":1: unknown command 'forground': did you mean `foreground`?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.end(), {"--jvm", "none"});
        const HostRun run = runHost(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(linesWith(run.err, c.line).size(), 1u) << run.err;
    }
}

} // namespace
} // namespace host::test

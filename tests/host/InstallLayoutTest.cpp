// Where the host finds its assets, the Java side's classes and the JDK: at run time, beside its
// own executable and from the environment, so a moved build or prefix still runs.

#include "host/run/InstallLayout.h"
#include "host/HostProcess.h"
#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace host::test {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// A JDK laid out as Debian's: HOME/bin/java and HOME/lib/server/libjvm.so.
std::string fakeJdk(const TempDir& dir, const std::string& home) {
    dir.write(home + "/bin/java", "");
    return dir.write(home + "/lib/server/libjvm.so", "");
}

TEST(InstallLayout, TheJdkIsDairyJvmThenJavaHomeThenTheJavaOnThePath) {
    TempDir dir;
    const std::string homeJvm = fakeJdk(dir, "home-jdk");
    const std::string pathJvm = fakeJdk(dir, "path-jdk");
    // PATH holds a link to the JDK's java, as /usr/bin/java is: followed to the JDK.
    fs::create_directories(dir / "usr/bin");
    fs::create_symlink(dir / "path-jdk/bin/java", dir / "usr/bin/java");
    const std::string path = (dir / "nothing") + ":" + (dir / "usr/bin");

    const struct {
        const char* dairyJvm;
        std::string javaHome;
        std::string path;
        std::string expected;
    } cases[] = {
        {"/some/libjvm.so", dir / "home-jdk", path, "/some/libjvm.so"},
        {nullptr, dir / "home-jdk", path, homeJvm},
        {"", dir / "home-jdk", path, homeJvm},
        // A JAVA_HOME without a VM does not hide the java on the PATH.
        {nullptr, dir / "nothing", path, pathJvm},
        {nullptr, "", path, pathJvm},
        {nullptr, "", dir / "nothing", ""},
        {nullptr, "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(InstallLayout::jvmLibrary(c.dairyJvm, c.javaHome.c_str(), c.path.c_str()),
                  c.expected)
            << (c.dairyJvm ? c.dairyJvm : "(unset)") << " | " << c.javaHome << " | " << c.path;
    }
}

TEST(InstallLayout, AssetsAndClassesAreLookedForBesideTheExecutable) {
    EXPECT_EQ(InstallLayout::assetFolders("/opt/dairy/bin"),
              (std::vector<std::string>{"/opt/dairy/share/dairy/assets",
                                        "/opt/dairy/bin/share/dairy/assets"}));
    EXPECT_EQ(InstallLayout::classFolders("/opt/dairy/bin"),
              (std::vector<std::string>{"/opt/dairy/share/dairy/java",
                                        "/opt/dairy/bin/share/dairy/java", "/opt/dairy/bin/java"}));
    TempDir dir;
    fs::create_directories(dir / "b");
    dir.write("c", "a file, not a folder");
    EXPECT_EQ(InstallLayout::firstFolder({dir / "a", dir / "c", dir / "b"}), dir / "b");
    EXPECT_EQ(InstallLayout::firstFolder({dir / "a"}), "");
}

// The built host copied into a prefix of its own finds the pack and the classes there, and
// says where it looked when they are not.
TEST(InstallLayout, AHostMovedIntoAPrefixRunsFromItsShareFolder) {
    TempDir dir;
    const std::string prefix = dir / "prefix";
    fs::create_directories(prefix + "/bin");
    fs::copy_file(DAIRY_HOST, prefix + "/bin/dairy");
    const std::string host = prefix + "/bin/dairy";
    const std::string idle = dir.write("idle.txt", "wait 0.5\n");

    const HostRun bare = runHostAt(host, {"run", idle, "--jvm", "none"});
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(linesWith(bare.err, "no asset folder beside the host (tried " + prefix +
                                      "/share/dairy/assets, " + prefix +
                                      "/bin/share/dairy/assets): name one with --assets")
                  .size(),
              1u)
        << bare.err;

    fs::create_directories(prefix + "/share/dairy");
    fs::create_directory_symlink(DAIRY_ASSETS, prefix + "/share/dairy/assets");
    fs::create_directory_symlink(DAIRY_JAVA_CLASSES, prefix + "/share/dairy/java");
    const std::string trace = dir / "t.jsonl";
    const HostRun run = runHostAt(host, {"run", idle, "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("class path"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("no JDK"), std::string::npos) << run.err;
    // The Java side loaded the game and answered: the banner request went out through it.
    EXPECT_FALSE(ofKind(readTrace(trace), "java-out").empty());
    EXPECT_EQ(ofKind(readTrace(trace), "scene").size(), 1u);
}

TEST(InstallLayout, WithoutAnyJdkInTheEnvironmentTheHostSaysSoOnceAndRuns) {
    TempDir dir;
    const HostRun run = runHost({"run", dir.write("idle.txt", "wait 0.1\n")},
                                {"DAIRY_JVM=", "JAVA_HOME=", "PATH=" + (dir / "empty")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesWith(run.err, "no JDK found: running without the Java side").size(), 1u)
        << run.err;
}

} // namespace
} // namespace host::test

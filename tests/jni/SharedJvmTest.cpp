// The test programs' JVM starts with the first case that asks for it, never before: a case that
// needs none costs only its own work.
#include "support/engine/Emulator.h"
#include "support/engine/JvmEnvironment.h"

#include <gtest/gtest.h>
#include <jni.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace engine::test {
namespace {

constexpr const char* kChildVariable = "DAIRY_TEST_SHARED_JVM_CHILD";

jsize createdVms() {
    JavaVM* vm = nullptr;
    jsize count = -1;
    EXPECT_EQ(JNI_GetCreatedJavaVMs(&vm, 1, &count), JNI_OK);
    return count;
}

// Checked in a fresh process of this program running this case alone (in the same process an
// earlier case may have started the VM already): no VM before the case asks, one after.
TEST(SharedJvm, IsStartedByTheFirstCaseThatAsksForIt) {
    if (const char* child = std::getenv(kChildVariable); child && std::string(child) == "1") {
        EXPECT_EQ(createdVms(), 0) << "a VM was started before any case asked for one";
        EXPECT_NE(sharedJvm(), nullptr);
        EXPECT_EQ(createdVms(), 1);
        EXPECT_EQ(sharedJvm(), sharedJvm()) << "the one VM of the process";
        return;
    }
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    ASSERT_FALSE(error) << error.message();
    const std::string command = std::string(kChildVariable) + "=1 " +
                                testing_support::emulatorCommandPrefix() + "'" + self +
                                "' --gtest_filter=SharedJvm.IsStartedByTheFirstCaseThatAsksForIt "
                                "--gtest_brief=0 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[4096];
    while (const size_t n = std::fread(buffer, 1, sizeof buffer, child)) {
        output.append(buffer, n);
    }
    const int status = pclose(child);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

} // namespace
} // namespace engine::test

#include "support/engine/JvmEnvironment.h"

#ifdef DAIRY_WITH_JVM

#include "engine/core/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace engine::test {

namespace {

JavaVM* startJvm() {
    // A child run of a test program may ask for a VM that lacks the app's classes, as an app
    // whose bridge class was renamed or stripped would be.
    const char* withoutApp = std::getenv(kWithoutAppClassesVariable);
    std::string classPath = "-Djava.class.path=";
    if (!withoutApp || std::string(withoutApp) != "1") {
        classPath += DAIRY_JAVA_CLASSES ":";
    }
#ifdef DAIRY_TEST_JAVA_CLASSES
    classPath += DAIRY_TEST_JAVA_CLASSES;
#endif
    std::vector<std::string> options = {
        classPath,
        // Leaves SIGINT, SIGTERM, SIGHUP and SIGQUIT to the test program and the sanitizers.
        "-Xrs",
        // Reports JNI misuse (calls with an exception pending, wrong reference kinds) as it
        // happens instead of as a later crash.
        "-Xcheck:jni",
        // No hsperfdata file left in the temporary folder by every test run.
        "-XX:-UsePerfData",
        // One GC thread and a small heap: tests need little, and a small reservation keeps
        // clear of AddressSanitizer's shadow memory.
        "-XX:+UseSerialGC",
        "-Xmx256m",
    };
    std::vector<JavaVMOption> jvmOptions;
    for (std::string& option : options) {
        jvmOptions.push_back(JavaVMOption{option.data(), nullptr});
    }
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(jvmOptions.size());
    args.options = jvmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args);
    if (result != JNI_OK) {
        ADD_FAILURE() << "JNI_CreateJavaVM failed with error " << result;
        return nullptr;
    }
    return vm;
}

} // namespace

JavaVM* sharedJvm() {
    static std::once_flag once;
    static JavaVM* vm = nullptr;
    std::call_once(once, [] { vm = startJvm(); });
    return vm;
}

} // namespace engine::test

#if DAIRY_ADDRESS_SANITIZER
// The same settings CTest passes, for runs of a JVM test program by hand: the JVM takes SIGSEGV
// on purpose (implicit null checks, stack banging) and must keep its own handler; its stack
// walking does not cope with fake stacks. ASAN_OPTIONS, when set, override these.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_stack_use_after_return=0";
}
#endif

#endif

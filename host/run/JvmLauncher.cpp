#include "host/run/JvmLauncher.h"

#include <dlfcn.h>

#include <vector>

namespace host {

namespace {
constexpr const char* kNoJdk = "no JDK found: running without the Java side";
using CreateJavaVM = jint (*)(JavaVM**, void**, void*);

// The loader's message for the last failure, or `otherwise`. The loader keeps the message in a
// block of its own until dlerror() is called once more, which a process that never calls it
// again leaks: the second call frees it.
std::string takeLoaderError(const std::string& otherwise) {
    const char* why = dlerror();
    std::string text = why ? why : otherwise;
    dlerror();
    return text;
}

// The JVM's entry point in `library`, loaded for the life of the process, as the VM is; null
// with `why` set when the library does not load or is no JVM.
CreateJavaVM loadCreate(const std::string& library, std::string& why) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        why = takeLoaderError(library);
        return nullptr;
    }
    auto create = reinterpret_cast<CreateJavaVM>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) {
        takeLoaderError({});
        // Not a JVM: nothing of it runs, so it goes again (a VM that failed to start is kept, as
        // its threads may still be there).
        dlclose(handle);
        why = library + " has no JNI_CreateJavaVM";
    }
    return create;
}
} // namespace

bool JvmLauncher::canLoad(const std::string& library, std::string& why) {
    return loadCreate(library, why) != nullptr;
}

JavaVM* JvmLauncher::start(const std::string& library, const std::string& classPath,
                           const std::string& gameLibrary, std::string& notice) {
    if (library == kNone) {
        notice = kNoJdk;
        return nullptr;
    }
    std::string why;
    const CreateJavaVM create = loadCreate(library, why);
    if (!create) {
        notice = std::string(kNoJdk) + " (" + why + ")";
        return nullptr;
    }

    std::vector<std::string> options = {
        "-Djava.class.path=" + classPath,
        "-Ddairy.game.library=" + gameLibrary,
        // Leaves SIGINT, SIGTERM, SIGHUP and SIGQUIT to the host.
        "-Xrs",
        // No hsperfdata file left in the temporary folder by every run.
        "-XX:-UsePerfData",
        // The stand-in needs little: one GC thread and a small heap, which also keeps the
        // reservation clear of AddressSanitizer's shadow memory in sanitizer builds.
        "-XX:+UseSerialGC",
        "-Xmx128m",
    };
    std::vector<JavaVMOption> vmOptions;
    vmOptions.reserve(options.size());
    for (std::string& option : options) {
        vmOptions.push_back(JavaVMOption{option.data(), nullptr});
    }
    JavaVMInitArgs arguments{};
    arguments.version = JNI_VERSION_1_6;
    arguments.nOptions = static_cast<jint>(vmOptions.size());
    arguments.options = vmOptions.data();
    arguments.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    const jint result = create(&vm, reinterpret_cast<void**>(&env), &arguments);
    if (result != JNI_OK || !vm) {
        notice = "the Java VM of " + library + " did not start (JNI error " +
                 std::to_string(result) + "): running without the Java side";
        return nullptr;
    }
    return vm;
}

} // namespace host

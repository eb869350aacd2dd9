#pragma once

#include <jni.h>

#include <string>

namespace host {

// Starts the Java VM the Java side stand-in runs in. The host does not link libjvm: it loads the
// library at run time, so it starts, and plays without Java, on a machine with no JDK.
class JvmLauncher {
public:
    // The library name that asks for no VM at all.
    static constexpr const char* kNone = "none";

    // Whether `library` loads and is a JVM (it has JNI_CreateJavaVM): false with `why`, the
    // loader's reason, when not. A library that loads stays loaded, for start() to use.
    static bool canLoad(const std::string& library, std::string& why);

    // Loads `library` (libjvm.so) and creates a VM whose class path is `classPath`, with the
    // system property "dairy.game.library" = `gameLibrary` so that the stand-in loads the game
    // as the app does. Returns null, with `notice` set to the one line to tell the user, when
    // there is no usable JDK. The VM is never destroyed: it ends with the process.
    static JavaVM* start(const std::string& library, const std::string& classPath,
                         const std::string& gameLibrary, std::string& notice);
};

} // namespace host

#pragma once

#include <jni.h>

namespace engine {

// The engine's Java class that an app drives the game through (native methods, see
// NativeGameJni.cpp, and the static methods the library calls back).
inline constexpr const char* kNativeGameClass = "dairy/engine/NativeGame";

// Called from the library's JNI_OnLoad, before the game's start: when the app's class loader
// knows the engine's Java class and its static field `traceAtLoad` names a file, the trace goes
// there from the library's first line on. Says nothing when the class is not there (a host of
// its own, the tests' VM).
void onNativeGameLibraryLoad(JNIEnv* env);

} // namespace engine

#pragma once

// The test programs' one Java VM. Only programs of the areas that link libjvm (they are built
// with DAIRY_WITH_JVM) have it; elsewhere this header declares nothing.
#ifdef DAIRY_WITH_JVM

#include <jni.h>

namespace engine::test {

// The process's JVM, started on first use with the Java side stand-in and the tests' Java
// classes on its class path: by the first case that needs it (through its fixture), so a case
// that needs none never pays for a VM's start. Call it first on the main thread (cases and
// fixtures run there), which becomes the VM's own (attached, never detached by JniHelper).
// Null, with a test failure, when the VM cannot start.
//
// It does not install itself into JniHelper: a test or fixture calls
// JniHelper::setJavaVM(sharedJvm()), so tests that take the VM away can put it back.
//
// The VM is never destroyed. DestroyJavaVM waits for every non-daemon Java thread, and a
// HotSpot VM cannot be created again in the same process, so the process exit ends it.
JavaVM* sharedJvm();

// Set to "1" in the environment of a test program, its VM's class path lacks the Java side
// stand-in (the app's classes); the tests' own classes stay.
inline constexpr const char* kWithoutAppClassesVariable = "DAIRY_TEST_JVM_WITHOUT_APP_CLASSES";

} // namespace engine::test

#endif

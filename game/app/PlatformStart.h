#pragma once

#include <jni.h>

extern "C" {

// The platform start hook: writes one log line tagged "main" and creates the application object
// (AppDelegate), which Application::getInstance() then answers. Runs once per process; later
// calls do nothing. A host that runs the game without Java calls this itself; JNI_OnLoad calls it
// when Java loads the library.
__attribute__((visibility("default"))) void dairy_game_start();

// Java loaded the library (System.load / System.loadLibrary): keeps the VM for the engine's JNI
// utilities, keeps the class loader of the app's bridge class so that natively attached threads
// find it, and runs the platform start hook.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
}

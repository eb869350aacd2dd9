// Java loaded the library (System.load or System.loadLibrary): jni.h declares the entry point.

#include "engine/app/NativeGameLoad.h"
#include "engine/core/Log.h"
#include "engine/jni/JniHelper.h"
#include "game/app/PlatformStart.h"
#include "game/bridge/Messages.h"

#include <jni.h>

// Keeps the VM for the engine's JNI utilities and the class loader of the app's bridge class, so
// that threads attached natively later still find that class; then runs the start hook.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniHelper::setJavaVM(vm);
    // During JNI_OnLoad, FindClass searches the loader of the class that loaded the library,
    // which is the one that knows the app's classes.
    if (JNIEnv* env = engine::JniHelper::getEnv()) {
        // An app that asked for a trace gets it from the first line on.
        engine::onNativeGameLibraryLoad(env);
        jclass bridgeClass = env->FindClass(messages::kJavaClass);
        if (bridgeClass) {
            engine::JniHelper::setClassLoaderFrom(bridgeClass);
            env->DeleteLocalRef(bridgeClass);
        } else {
            engine::JniHelper::clearException(env);
            engine::logError("JNI_OnLoad: class %s not found; messages to Java look it up "
                             "through the system class loader",
                             messages::kJavaClass);
        }
    }
    dairy_game_start();
    return JNI_VERSION_1_6;
}

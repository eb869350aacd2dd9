#include "game/app/PlatformStart.h"

#include "engine/core/Log.h"
#include "engine/jni/JniHelper.h"
#include "game/app/AppDelegate.h"
#include "game/bridge/Messages.h"

#include <mutex>

extern "C" void dairy_game_start() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::log("main: creating the application");
        // Lives until the process ends, as the application object does on the phone.
        static AppDelegate* const application = new AppDelegate();
        (void)application;
    });
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniHelper::setJavaVM(vm);
    // During JNI_OnLoad, FindClass searches the loader of the class that loaded the library,
    // which is the one that knows the app's classes.
    if (JNIEnv* env = engine::JniHelper::getEnv()) {
        jclass bridgeClass = env->FindClass(messages::kJavaClass);
        if (bridgeClass) {
            engine::JniHelper::setClassLoaderFrom(bridgeClass);
            env->DeleteLocalRef(bridgeClass);
        } else {
            engine::JniHelper::clearException(env);
            engine::logError("JNI_OnLoad: class %s not found; messages to Java use the system "
                             "class loader",
                             messages::kJavaClass);
        }
    }
    dairy_game_start();
    return JNI_VERSION_1_6;
}

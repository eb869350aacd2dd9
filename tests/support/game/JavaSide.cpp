/*
 * Calls static methods of two Java support classes over JNI, so that a test can load the game
 * library, script or hold back answers, and send messages to the game. Each call builds a
 * JavaClass, asks it for the method and goes on only if that exists, then turns a Java exception
 * into a test failure. JniHelper must hold a VM before any of these calls, and failures are
 * reported through GoogleTest rather than thrown.
 */
#include "support/game/JavaSide.h"

#ifdef DAIRY_WITH_JVM

#include "engine/director/Director.h"
#include "engine/jni/JniHelper.h"
#include "game/bridge/CPPNativeCallHandler.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace game::test {

namespace {

constexpr const char* kStandIn = "com/zq/Quillomat/AndroidNDKHelper";
constexpr const char* kOtherThread = "dairy/support/OtherThread";

// The calling thread's environment and the class, looked up with plain JNI. Fails the test and
// answers null when either is missing.
struct JavaClass {
    // Both members stay null on an early return, which method() and the destructor check for.
    explicit JavaClass(const char* name) {
        env = engine::JniHelper::getEnv();
        if (!env) {
            ADD_FAILURE() << "no JNI environment";
            return;
        }
        // On a thread with no Java caller, FindClass uses the system class loader, so the class
        // must be on the VM's class path.
        type = env->FindClass(name);
        if (!type) {
            env->ExceptionDescribe();
            // FindClass leaves an exception pending; it must be cleared before further JNI calls
            // are made.
            env->ExceptionClear();
            ADD_FAILURE() << "class " << name << " not found";
        }
    }
    ~JavaClass() {
        if (env && type) {
            // Native code that Java did not call has no return to Java that would free local
            // references, so they would pile up over a long test program.
            env->DeleteLocalRef(type);
        }
    }
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    // Null when the class or the method is missing. Callers must test the result before using
    // `env` or check(), since neither guards against a null environment.
    jmethodID method(const char* name, const char* signature) const {
        if (!type) {
            return nullptr;
        }
        jmethodID id = env->GetStaticMethodID(type, name, signature);
        if (!id) {
            // A failed lookup leaves NoSuchMethodError pending.
            env->ExceptionClear();
            ADD_FAILURE() << "no static method " << name << signature;
        }
        return id;
    }
    // Fails the test on a Java exception, clearing it.
    void check(const char* what) const {
        // Has to follow directly on the Java call: most JNI functions may not be called while an
        // exception is pending, and -Xcheck:jni reports it when they are.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            ADD_FAILURE() << what << " threw";
        }
    }

    JNIEnv* env = nullptr;
    jclass type = nullptr;
};

// For static methods that take one string and return nothing. The class is a parameter because
// sendFromJavaThread() uses a different one from the rest.
void callWithString(const char* className, const char* name, const std::string& text) {
    JavaClass java(className);
    if (jmethodID method = java.method(name, "(Ljava/lang/String;)V")) {
        jstring argument = engine::JniHelper::newJavaString(java.env, text);
        java.env->CallStaticVoidMethod(java.type, method, argument);
        java.check(name);
        java.env->DeleteLocalRef(argument);
    }
}

// Gives an empty list when the method is missing or returns null, so a caller tells failure from
// "no strings" only by the recorded test failure.
std::vector<std::string> callForStrings(const char* name) {
    JavaClass java(kStandIn);
    std::vector<std::string> out;
    jmethodID method = java.method(name, "()[Ljava/lang/String;");
    if (!method) {
        return out;
    }
    auto array = static_cast<jobjectArray>(java.env->CallStaticObjectMethod(java.type, method));
    // Checked before the array is touched, as reading its length is not allowed with an exception
    // pending.
    java.check(name);
    if (!array) {
        return out;
    }
    const jsize size = java.env->GetArrayLength(array);
    for (jsize i = 0; i < size; ++i) {
        auto text = static_cast<jstring>(java.env->GetObjectArrayElement(array, i));
        out.push_back(engine::JniHelper::jstringToString(java.env, text));
        // Freed on each pass, so that a long array does not fill the local reference table.
        java.env->DeleteLocalRef(text);
    }
    java.env->DeleteLocalRef(array);
    return out;
}

} // namespace

std::string JavaSide::gameLibraryPath() {
    Dl_info info{};
    // dladdr finds the loaded file that contains an address, here that of the game's own native
    // method, so no library name has to be configured.
    if (!dladdr(
            reinterpret_cast<void*>(&Java_com_zq_Quillomat_AndroidNDKHelper_CPPNativeCallHandler),
            &info) ||
        !info.dli_fname) {
        return {};
    }
    return info.dli_fname;
}

bool JavaSide::loadGame() {
    // A static initialiser, so the load is tried once per process however many tests call this. A
    // failure is remembered too: later calls return false without a new attempt or a new message.
    static const bool loaded = [] {
        const std::string path = gameLibraryPath();
        JavaClass java(kStandIn);
        jmethodID method = java.method("loadGame", "(Ljava/lang/String;)Z");
        // The path is empty when dladdr found no file; Java is then not called at all.
        if (!method || path.empty()) {
            return false;
        }
        jstring argument = engine::JniHelper::newJavaString(java.env, path);
        const bool ok = java.env->CallStaticBooleanMethod(java.type, method, argument) == JNI_TRUE;
        java.check("loadGame");
        java.env->DeleteLocalRef(argument);
        return ok;
    }();
    return loaded;
}

void JavaSide::reset() {
    JavaClass java(kStandIn);
    if (jmethodID method = java.method("reset", "()V")) {
        java.env->CallStaticVoidMethod(java.type, method);
        java.check("reset");
    }
}

std::vector<std::string> JavaSide::takeMessages() {
    return callForStrings("takeMessages");
}

std::vector<std::string> JavaSide::pendingAnswers() {
    return callForStrings("pendingAnswers");
}

// Returns the count that Java reports, or 0 when the method is missing.
int JavaSide::deliverPending() {
    JavaClass java(kStandIn);
    jmethodID method = java.method("deliverPending", "()I");
    if (!method) {
        return 0;
    }
    const jint delivered = java.env->CallStaticIntMethod(java.type, method);
    java.check("deliverPending");
    return delivered;
}

void JavaSide::setAnswersEnabled(bool enabled) {
    JavaClass java(kStandIn);
    if (jmethodID method = java.method("setAnswersEnabled", "(Z)V")) {
        // The argument goes through C varargs, where the compiler converts nothing to the declared
        // Java type, so a jboolean constant is passed explicitly.
        java.env->CallStaticVoidMethod(java.type, method, enabled ? JNI_TRUE : JNI_FALSE);
        java.check("setAnswersEnabled");
    }
}

void JavaSide::setBannerHeight(const std::string& height) {
    callWithString(kStandIn, "setBannerHeight", height);
}

void JavaSide::failNextReceives(int count) {
    JavaClass java(kStandIn);
    if (jmethodID method = java.method("failNextReceives", "(I)V")) {
        java.env->CallStaticVoidMethod(java.type, method, static_cast<jint>(count));
        java.check("failNextReceives");
    }
}

void JavaSide::scriptReply(const std::string& request, const std::string& replyJson) {
    JavaClass java(kStandIn);
    // The signature must match the Java declaration exactly: two strings in, void out. Any
    // difference makes the lookup fail and the script is not set.
    if (jmethodID method = java.method("scriptReply", "(Ljava/lang/String;Ljava/lang/String;)V")) {
        jstring first = engine::JniHelper::newJavaString(java.env, request);
        jstring second = engine::JniHelper::newJavaString(java.env, replyJson);
        java.env->CallStaticVoidMethod(java.type, method, first, second);
        java.check("scriptReply");
        java.env->DeleteLocalRef(second);
        java.env->DeleteLocalRef(first);
    }
}

void JavaSide::send(const std::string& json) {
    // The Java method bears the same name as the native callback whose address gameLibraryPath()
    // looks up.
    callWithString(kStandIn, "CPPNativeCallHandler", json);
}

void JavaSide::sendFromJavaThread(const std::string& json) {
    // Uses the other support class, but goes through the same lookup, call and exception check as
    // send().
    callWithString(kOtherThread, "deliver", json);
}

int JavaSide::deliverEveryFrame() {
    // The hook captures nothing, so it does not depend on the fixture that added it. The delivered
    // count is dropped; the returned number is the one addFrameHook gave.
    return engine::Director::instance().addFrameHook([](double) { deliverPending(); });
}

} // namespace game::test

#endif

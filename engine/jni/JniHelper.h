#pragma once

#include <jni.h>

#include <string>

namespace engine {

// The result of a static method look-up. `classID` is a local reference owned by the caller:
// delete it (JniHelper::deleteLocalRef) when done, since a natively attached thread has no Java
// frame that would free it.
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

// The engine's JNI utilities: the process's Java VM, per-thread environments, static method
// look-up, string conversion and exception clearing.
//
// Threading: every call may be made from any thread. A thread that is not attached to the VM is
// attached by its first getEnv() and detached again when it ends; threads attached by someone
// else (Java's own threads, the thread that created the VM) are never detached here. JNIEnv and
// local references belong to one thread: never hand them to another.
//
// Failures never throw and never leave a Java exception pending: each is reported as one log
// line and a false or null result.
class JniHelper {
public:
    // Called once from the game library's JNI_OnLoad, or by a host or test that starts a VM,
    // before other threads use the helper. Passing null makes every look-up fail.
    static void setJavaVM(JavaVM* vm);
    [[nodiscard]] static JavaVM* getJavaVM();

    // The calling thread's environment, attaching the thread when needed. Null, with one log
    // line, when there is no VM or attaching fails.
    [[nodiscard]] static JNIEnv* getEnv();

    // FindClass on a natively attached thread searches the system class loader, which may not
    // see the app's classes. Call this from a thread that Java called into, with any object or
    // class of the app: its class loader is kept (as a global reference) and used for every
    // later class look-up, falling back to FindClass. A ClassLoader passed in is used itself.
    // Null forgets the kept loader. Returns false, keeping the previous loader, when the object
    // has no loader of its own (a class of the boot class path) or there is no environment.
    static bool setClassLoaderFrom(jobject objectOrClass);

    // Looks up the static method `methodName` with JNI `signature` on `className` (slash
    // separated, as "com/example/Thing"). On failure returns false and logs one line naming
    // class, method and signature.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature);

    // Conversions go through UTF-16, so text outside the Basic Multilingual Plane and embedded
    // NUL characters survive both ways. A null jstring gives ""; ill-formed UTF-8 input and
    // unpaired surrogates from Java become U+FFFD, as engine/core/Utf8 mends them. newJavaString
    // returns a local reference, or null (with the Java exception cleared and logged) if Java
    // cannot allocate it.
    [[nodiscard]] static std::string jstringToString(JNIEnv* env, jstring text);
    [[nodiscard]] static jstring newJavaString(JNIEnv* env, const std::string& utf8);

    // Null-safe DeleteLocalRef.
    static void deleteLocalRef(JNIEnv* env, jobject ref);

    // If a Java exception is pending: logs one line with its class and message, clears it and
    // returns true. Returns false when none is pending or env is null.
    static bool clearException(JNIEnv* env);

    // Looks up `static void methodName(String)` on `className` and calls it with `text`, then
    // clears any exception and releases every local reference it made. Returns true when the
    // call returned normally. Every text actually handed to Java is traced as "java-out".
    static bool callStaticVoidStringMethod(const char* className, const char* methodName,
                                           const std::string& text);
    // How many texts callStaticVoidStringMethod has handed to Java in this process: a host whose
    // Java side answers only what it was sent knows from it when nothing can be waiting.
    [[nodiscard]] static uint64_t textsHandedToJava();

    // Traces a message text that arrived from Java as "java-in"; called by the receiving side.
    static void traceIncoming(const std::string& text);
};

} // namespace engine

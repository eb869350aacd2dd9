#include "engine/jni/JniHelper.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/Utf8.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;

std::atomic<JavaVM*> g_vm{nullptr};
std::atomic<uint64_t> g_textsHandedToJava{0};

// The kept class loader. The global reference belongs to `vm`; it is only used or deleted while
// that VM is the current one.
struct ClassLoaderState {
    std::mutex mutex;
    JavaVM* vm = nullptr;
    jobject loader = nullptr;
    // A method of java.lang.ClassLoader itself, so it fits whatever subclass of loader is kept.
    jmethodID loadClass = nullptr;
};

ClassLoaderState& loaderState() {
    static ClassLoaderState state;
    return state;
}

// The classes and methods callStaticVoidStringMethod has found, as global references: the bridge
// sends every message through the same method, and asking the kept class loader for the class on
// every send is a call into Java. Entries belong to the VM and the loader they were found with.
struct MethodCache {
    std::mutex mutex;
    JavaVM* vm = nullptr;
    // Kept only to compare with the current loader; no call is made through it.
    jobject loader = nullptr;
    // Keyed by "class.method" without a signature, since callStaticVoidStringMethod() uses a
    // single fixed one. The global class reference keeps the class loaded and so the method ID
    // valid.
    std::map<std::string, std::pair<jclass, jmethodID>> methods;
};

MethodCache& methodCache() {
    static MethodCache cache;
    return cache;
}

// Detaches, when the thread ends, a thread that getEnv() attached. Threads attached by Java or by
// whoever created the VM never get a VM recorded here and are left alone.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        JNIEnv* env = nullptr;
        // GetEnv fails if something else has already detached the thread; then there is nothing
        // left to do.
        if (vm && vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion) == JNI_OK) {
            vm->DetachCurrentThread();
        }
    }
};
// Its destructor runs at thread exit; a thread must not end while still attached to the VM.
thread_local AttachedThread t_attached;

// Passing null to %s is undefined, so null names are logged as text.
const char* orNull(const char* text) {
    return text ? text : "(null)";
}

// Java messages may span lines; the log gets exactly one.
std::string oneLine(std::string text) {
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

// --- UTF-8 <-> UTF-16, through the engine's one codec ---

std::vector<jchar> utf8ToUtf16(const std::string& text) {
    const std::u16string units = Utf8::toUtf16(text);
    return {units.begin(), units.end()};
}

std::string utf16ToUtf8(const std::vector<jchar>& text) {
    return Utf8::fromUtf16(std::u16string(text.begin(), text.end()));
}

// --- environments and exceptions ---

// The calling thread's environment, or null with the reason in `why`. Logs nothing, so that
// each public call reports a failure in one line of its own.
JNIEnv* currentEnv(std::string& why) {
    JavaVM* vm = g_vm.load(std::memory_order_acquire);
    if (!vm) {
        why = "no Java VM";
        return nullptr;
    }
    JNIEnv* env = nullptr;
    const jint state = vm->GetEnv(reinterpret_cast<void**>(&env), kJniVersion);
    if (state == JNI_OK) {
        return env;
    }
    // Only a detached thread can be helped by attaching it; another state, such as an unsupported
    // version, is final.
    if (state != JNI_EDETACHED) {
        why = "the Java VM refused JNI version 1.6 (error " + std::to_string(state) + ")";
        return nullptr;
    }
    JavaVMAttachArgs args{kJniVersion, nullptr, nullptr};
    const jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), &args);
    if (attached != JNI_OK || !env) {
        why =
            "attaching this thread to the Java VM failed (error " + std::to_string(attached) + ")";
        return nullptr;
    }
    // Recorded only for a thread attached here, which makes ~AttachedThread() detach it later.
    t_attached.vm = vm;
    return env;
}

// No exception may be pending on entry, because JNI forbids these calls then; takeException()
// clears it first.
std::string describeThrowable(JNIEnv* env, jthrowable error) {
    // Every step may throw again (an overridden getMessage, no memory for the name): each new
    // exception is cleared at once and the part it would have given is left out.
    std::string name = "a Java exception";
    std::string message;
    jclass errorClass = env->GetObjectClass(error);
    // The class of a class object is java.lang.Class, which is where getName is found.
    jclass classClass = env->GetObjectClass(errorClass);
    if (jmethodID getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;")) {
        auto text = static_cast<jstring>(env->CallObjectMethod(errorClass, getName));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (text) {
            name = JniHelper::jstringToString(env, text);
        }
        env->DeleteLocalRef(text);
    } else {
        env->ExceptionClear();
    }
    if (jmethodID getMessage = env->GetMethodID(errorClass, "getMessage", "()Ljava/lang/String;")) {
        auto text = static_cast<jstring>(env->CallObjectMethod(error, getMessage));
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (text) {
            message = JniHelper::jstringToString(env, text);
        }
        env->DeleteLocalRef(text);
    } else {
        env->ExceptionClear();
    }
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(errorClass);
    // Gives, say, "java.lang.IllegalStateException: closed", or the name alone when there is no
    // message.
    return oneLine(message.empty() ? name : name + ": " + message);
}

// Clears a pending exception and describes it, without logging.
std::optional<std::string> takeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) {
        return std::nullopt;
    }
    // The reference is taken before the clear, which would lose the throwable, and the clear comes
    // before the description, which calls into Java.
    jthrowable error = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = error ? describeThrowable(env, error) : "a Java exception";
    env->DeleteLocalRef(error);
    return text;
}

// Whether every byte is an ASCII character other than NUL: such text reads the same as modified
// UTF-8, which NewStringUTF takes without a UTF-16 copy. (Modified UTF-8 writes NUL in two bytes,
// so text holding one takes the long way.) Every message the bridge writes is such text: its
// JSON escapes all else.
bool isAsciiWithoutNul(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x01 && byte <= 0x7F;
    });
}

jstring newJavaStringQuiet(JNIEnv* env, const std::string& utf8) {
    if (isAsciiWithoutNul(utf8)) {
        return env->NewStringUTF(utf8.c_str());
    }
    const std::vector<jchar> units = utf8ToUtf16(utf8);
    if (units.size() > static_cast<size_t>(INT32_MAX)) {
        return nullptr;
    }
    static const jchar kEmpty = 0;
    return env->NewString(units.empty() ? &kEmpty : units.data(), static_cast<jsize>(units.size()));
}

// Through the kept class loader when there is one, else (or when it does not know the class)
// through FindClass. Leaves the exception of the last attempt pending on failure.
jclass findClass(JNIEnv* env, const char* className) {
    jobject loader = nullptr;
    jmethodID loadClass = nullptr;
    {
        ClassLoaderState& state = loaderState();
        std::lock_guard lock(state.mutex);
        if (state.loader && state.vm == g_vm.load(std::memory_order_acquire)) {
            // A local reference taken under the lock keeps the loader usable after another thread
            // replaces or deletes the global one.
            loader = env->NewLocalRef(state.loader);
            loadClass = state.loadClass;
        }
    }
    if (loader) {
        // loadClass wants dots where FindClass wants slashes: com/example/Foo becomes
        // com.example.Foo.
        std::string dotted = className;
        for (char& c : dotted) {
            c = c == '/' ? '.' : c;
        }
        jstring name = newJavaStringQuiet(env, dotted);
        jobject found = name ? env->CallObjectMethod(loader, loadClass, name) : nullptr;
        // Deleting local references is one of the few JNI calls allowed while an exception is
        // pending.
        env->DeleteLocalRef(name);
        env->DeleteLocalRef(loader);
        if (found && !env->ExceptionCheck()) {
            return static_cast<jclass>(found);
        }
        env->ExceptionClear();
        env->DeleteLocalRef(found);
    }
    // On a thread attached from native code, FindClass sees only the system loader's classes,
    // which on Android excludes the app's own; the kept loader covers that case.
    return env->FindClass(className);
}

} // namespace

void JniHelper::setJavaVM(JavaVM* vm) {
    g_vm.store(vm, std::memory_order_release);
    // Null leaves the kept loader in place but unused, since its VM no longer matches; setting the
    // same VM again makes it usable again.
    if (!vm) {
        return;
    }
    // A loader of another VM is dropped without DeleteGlobalRef: that VM may be gone.
    ClassLoaderState& state = loaderState();
    std::lock_guard lock(state.mutex);
    if (state.vm != vm) {
        state.vm = nullptr;
        state.loader = nullptr;
        state.loadClass = nullptr;
    }
}

JavaVM* JniHelper::getJavaVM() {
    return g_vm.load(std::memory_order_acquire);
}

JNIEnv* JniHelper::getEnv() {
    std::string why;
    JNIEnv* env = currentEnv(why);
    if (!env) {
        log("JniHelper: no JNI environment for this thread: %s", why.c_str());
    }
    return env;
}

bool JniHelper::setClassLoaderFrom(jobject objectOrClass) {
    std::string why;
    JNIEnv* env = currentEnv(why);
    ClassLoaderState& state = loaderState();
    // A null argument forgets the loader. This succeeds even without an environment; the global
    // reference is deleted only if its VM is the current one.
    if (!objectOrClass) {
        std::lock_guard lock(state.mutex);
        if (env && state.loader && state.vm == g_vm.load(std::memory_order_acquire)) {
            env->DeleteGlobalRef(state.loader);
        }
        state.vm = nullptr;
        state.loader = nullptr;
        state.loadClass = nullptr;
        return true;
    }
    if (!env) {
        log("JniHelper: cannot keep a class loader: %s", why.c_str());
        return false;
    }

    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getClassLoader =
        classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;")
                   : nullptr;
    jmethodID loadClass = loaderClass ? env->GetMethodID(loaderClass, "loadClass",
                                                         "(Ljava/lang/String;)Ljava/lang/Class;")
                                      : nullptr;
    jobject loader = nullptr;
    if (getClassLoader && loadClass) {
        // Three kinds of argument: a class loader is taken as it is, a Class is asked for its
        // loader, and for another object its class is asked.
        if (env->IsInstanceOf(objectOrClass, loaderClass)) {
            loader = env->NewLocalRef(objectOrClass);
        } else if (env->IsInstanceOf(objectOrClass, classClass)) {
            loader = env->CallObjectMethod(objectOrClass, getClassLoader);
        } else {
            jclass objectClass = env->GetObjectClass(objectOrClass);
            loader = env->CallObjectMethod(objectClass, getClassLoader);
            env->DeleteLocalRef(objectClass);
        }
    }
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(loaderClass);
    if (auto error = takeException(env)) {
        env->DeleteLocalRef(loader);
        log("JniHelper: cannot keep a class loader: %s", error->c_str());
        return false;
    }
    if (!loader) {
        log("JniHelper: cannot keep a class loader: the object's class comes from the boot class "
            "path, which has none; class look-ups go on as before");
        return false;
    }

    // A local reference ends with the native call and belongs to one thread, so a loader kept for
    // later needs a global one.
    jobject global = env->NewGlobalRef(loader);
    env->DeleteLocalRef(loader);
    if (!global) {
        log("JniHelper: cannot keep a class loader: no global reference available");
        return false;
    }
    jobject previous = nullptr;
    {
        std::lock_guard lock(state.mutex);
        if (state.vm == g_vm.load(std::memory_order_acquire)) {
            previous = state.loader;
        }
        state.vm = g_vm.load(std::memory_order_acquire);
        state.loader = global;
        state.loadClass = loadClass;
    }
    if (previous) {
        // Done outside the lock; a findClass() under way on another thread holds its own local
        // reference.
        env->DeleteGlobalRef(previous);
    }
    return true;
}

// On success the caller owns info.classID, a local reference, and may use info.env on this thread
// only. On failure info is left as a fresh JniMethodInfo.
bool JniHelper::getStaticMethodInfo(JniMethodInfo& info, const char* className,
                                    const char* methodName, const char* signature) {
    info = JniMethodInfo{};
    std::string why;
    // Null arguments skip the environment, so both kinds of failure end in the one log line below.
    JNIEnv* env = className && methodName && signature ? currentEnv(why) : nullptr;
    if (!className || !methodName || !signature) {
        why = "a null name or signature";
    }
    if (!env) {
        log("JniHelper: cannot look up static method %s.%s%s: %s", orNull(className),
            orNull(methodName), orNull(signature), why.c_str());
        return false;
    }
    jclass found = findClass(env, className);
    if (!found) {
        const std::string error = takeException(env).value_or("no such class");
        log("JniHelper: cannot look up static method %s.%s%s: class not found (%s)", className,
            methodName, signature, error.c_str());
        return false;
    }
    // Also runs the class's static initializer, which may throw.
    jmethodID method = env->GetStaticMethodID(found, methodName, signature);
    if (!method) {
        const std::string error = takeException(env).value_or("no such method");
        env->DeleteLocalRef(found);
        log("JniHelper: cannot look up static method %s.%s%s: %s", className, methodName, signature,
            error.c_str());
        return false;
    }
    info.env = env;
    info.classID = found;
    info.methodID = method;
    return true;
}

// Copies UTF-16 units and converts them here, because JNI's own UTF functions use a modified UTF-8
// that encodes zero and characters beyond U+FFFF differently. A null text or a failure gives an
// empty string.
std::string JniHelper::jstringToString(JNIEnv* env, jstring text) {
    if (!env || !text) {
        return {};
    }
    const jsize length = env->GetStringLength(text);
    std::vector<jchar> units(static_cast<size_t>(length > 0 ? length : 0));
    if (!units.empty()) {
        env->GetStringRegion(text, 0, length, units.data());
    }
    if (clearException(env)) {
        return {};
    }
    return utf16ToUtf8(units);
}

jstring JniHelper::newJavaString(JNIEnv* env, const std::string& utf8) {
    if (!env) {
        return nullptr;
    }
    jstring text = newJavaStringQuiet(env, utf8);
    // clearException() logs a failed NewString itself, so this line is for the length case only.
    if (!text && !clearException(env)) {
        log("JniHelper: a text of %zu bytes is too long for a Java string", utf8.size());
    }
    return text;
}

void JniHelper::deleteLocalRef(JNIEnv* env, jobject ref) {
    if (env && ref) {
        env->DeleteLocalRef(ref);
    }
}

// True means that an exception was pending, so callers use the result as a sign that the JNI call
// before it failed.
bool JniHelper::clearException(JNIEnv* env) {
    if (!env) {
        return false;
    }
    std::optional<std::string> error = takeException(env);
    if (!error) {
        return false;
    }
    log("JniHelper: Java exception cleared: %s", error->c_str());
    return true;
}

bool JniHelper::callStaticVoidStringMethod(const char* className, const char* methodName,
                                           const std::string& text) {
    JavaVM* vm = getJavaVM();
    jobject loader = nullptr;
    {
        ClassLoaderState& state = loaderState();
        std::lock_guard lock(state.mutex);
        loader = state.vm == vm ? state.loader : nullptr;
    }
    const std::string key = std::string(orNull(className)) + "." + orNull(methodName);
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
    JNIEnv* env = nullptr;
    {
        MethodCache& cache = methodCache();
        std::lock_guard lock(cache.mutex);
        if (cache.vm != vm || cache.loader != loader) {
            // References of another VM are dropped unreleased: that VM may be gone.
            cache.methods.clear();
            cache.vm = vm;
            cache.loader = loader;
        }
        if (const auto it = cache.methods.find(key); it != cache.methods.end() && vm) {
            std::string why;
            env = currentEnv(why);
            if (env) {
                classID = it->second.first;
                methodID = it->second.second;
            }
        }
    }
    if (!classID) {
        JniMethodInfo info;
        if (!getStaticMethodInfo(info, className, methodName, "(Ljava/lang/String;)V")) {
            return false;
        }
        env = info.env;
        classID = static_cast<jclass>(env->NewGlobalRef(info.classID));
        methodID = info.methodID;
        deleteLocalRef(env, info.classID);
        if (!classID) {
            clearException(env);
            return false;
        }
        MethodCache& cache = methodCache();
        std::lock_guard lock(cache.mutex);
        if (cache.vm == vm && cache.loader == loader && !cache.methods.contains(key)) {
            cache.methods.emplace(key, std::make_pair(classID, methodID));
        } else {
            // Another thread cached it first, or the VM changed meanwhile: this reference is
            // used for this call only.
            env->DeleteGlobalRef(classID);
            return callStaticVoidStringMethod(className, methodName, text);
        }
    }
    jstring argument = newJavaString(env, text);
    if (!argument) {
        return false;
    }
    if (Trace::enabled()) {
        Trace::emit("java-out", {{"json", text}});
    }
    g_textsHandedToJava.fetch_add(1, std::memory_order_relaxed);
    env->CallStaticVoidMethod(classID, methodID, argument);
    const bool threw = clearException(env);
    deleteLocalRef(env, argument);
    return !threw;
}

uint64_t JniHelper::textsHandedToJava() {
    return g_textsHandedToJava.load(std::memory_order_relaxed);
}

void JniHelper::traceIncoming(const std::string& text) {
    // The text is traced as it came, without parsing.
    if (Trace::enabled()) {
        Trace::emit("java-in", {{"json", text}});
    }
}

} // namespace engine

/*
 * Holds the connection to the Java class that stands in for the phone's side. connect() looks up
 * the class and its static methods and sets m_class last; the other methods do nothing while it is
 * null. Java exceptions are cleared after each call so that they do not carry over into the next
 * one. m_env is valid only on the thread that called connect(), so the rest must be called there
 * too.
 */
#include "host/run/JavaSide.h"

#include "engine/director/Application.h"
#include "engine/jni/JniHelper.h"
#include "game/bridge/CPPNativeCallHandler.h"
#include "game/bridge/Messages.h"

namespace host {

JavaSide::~JavaSide() {
    // The reference is given back through the VM, so the VM must still exist when this object
    // goes.
    if (m_env && m_class) {
        m_env->DeleteGlobalRef(m_class);
    }
}

bool JavaSide::connect(JavaVM* vm, const std::string& classPath, std::string& problem) {
    // GetEnv succeeds only on a thread already attached to the VM; it attaches none itself.
    if (!vm || vm->GetEnv(reinterpret_cast<void**>(&m_env), JNI_VERSION_1_6) != JNI_OK) {
        problem = "the Java VM gave no environment to the main thread";
        m_env = nullptr;
        return false;
    }
    engine::JniHelper::setJavaVM(vm);

    jclass found = m_env->FindClass(messages::kJavaClass);
    if (!found) {
        engine::JniHelper::clearException(m_env);
        problem = std::string("the Java side stand-in ") + messages::kJavaClass +
                  " is not on the class path " + classPath;
        return false;
    }
    // Initialises the class, whose static initializer loads the game library.
    m_deliverPending = m_env->GetStaticMethodID(found, "deliverPending", "()I");
    // The last argument is the method's JNI signature: "(Ljava/lang/String;)V" takes a String and
    // returns nothing, "(Z)V" takes a boolean.
    m_nativeHandler =
        m_env->GetStaticMethodID(found, "CPPNativeCallHandler", "(Ljava/lang/String;)V");
    m_setAnswersEnabled = m_env->GetStaticMethodID(found, "setAnswersEnabled", "(Z)V");
    m_reset = m_env->GetStaticMethodID(found, "reset", "()V");
    if (!m_deliverPending || !m_nativeHandler || !m_setAnswersEnabled || !m_reset) {
        engine::JniHelper::clearException(m_env);
        m_env->DeleteLocalRef(found);
        problem = std::string("the Java side stand-in ") + messages::kJavaClass +
                  " lacks deliverPending, CPPNativeCallHandler, setAnswersEnabled or reset";
        return false;
    }
    // This can be asked only after the method lookups above, since initialising the class may be
    // what creates the application.
    if (!engine::Application::getInstance()) {
        // The class did not load the game (its JNI_OnLoad would have created the application):
        // bind the native method to the game this process already runs.
        const JNINativeMethod method = {
            const_cast<char*>("CPPNativeCallHandler"), const_cast<char*>("(Ljava/lang/String;)V"),
            reinterpret_cast<void*>(&Java_com_zq_Quillomat_AndroidNDKHelper_CPPNativeCallHandler)};
        if (m_env->RegisterNatives(found, &method, 1) != JNI_OK) {
            engine::JniHelper::clearException(m_env);
            m_env->DeleteLocalRef(found);
            problem = "the game's CPPNativeCallHandler could not be bound to the stand-in";
            return false;
        }
        engine::JniHelper::setClassLoaderFrom(found);
    }
    // `found` is a local reference; only a global one may be kept for later calls. NewGlobalRef
    // gives null when memory runs out, hence the test in the return.
    m_class = static_cast<jclass>(m_env->NewGlobalRef(found));
    m_env->DeleteLocalRef(found);
    return m_class != nullptr;
}

void JavaSide::deliverPending() {
    const uint64_t handed = engine::JniHelper::textsHandedToJava();
    // Saves a call into Java on frames with nothing new: if the count was 7 at the last delivery
    // and is still 7, there is nothing to fetch.
    if (!m_class || (!m_mayHaveAnswers && handed == m_handedAtDelivery)) {
        return;
    }
    // Stores the count read before the call. Texts handed over during the delivery raise the
    // counter past it, so the next call delivers again.
    m_handedAtDelivery = handed;
    m_env->CallStaticIntMethod(m_class, m_deliverPending);
    // An exception may have cut the delivery short, so the next call goes ahead even if the count
    // has not moved.
    m_mayHaveAnswers = engine::JniHelper::clearException(m_env);
}

bool JavaSide::send(const std::string& json) {
    if (!m_class) {
        return false;
    }
    jstring text = engine::JniHelper::newJavaString(m_env, json);
    if (!text) {
        return false;
    }
    m_env->CallStaticVoidMethod(m_class, m_nativeHandler, text);
    const bool threw = engine::JniHelper::clearException(m_env);
    // Native code called from the host's own loop does not return to Java, which would free local
    // references, so each text is released here.
    m_env->DeleteLocalRef(text);
    return !threw;
}

void JavaSide::setAnswersEnabled(bool enabled) {
    // A setting made before connect() is dropped, not kept for later.
    if (!m_class) {
        return;
    }
    m_env->CallStaticVoidMethod(m_class, m_setAnswersEnabled, static_cast<jboolean>(enabled));
    engine::JniHelper::clearException(m_env);
}

void JavaSide::reset() {
    if (!m_class) {
        return;
    }
    m_env->CallStaticVoidMethod(m_class, m_reset);
    engine::JniHelper::clearException(m_env);
}

} // namespace host

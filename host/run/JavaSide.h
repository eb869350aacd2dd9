#pragma once

#include <jni.h>

#include <cstdint>
#include <string>

namespace host {

// The Java side stand-in (com.zq.Quillomat.AndroidNDKHelper) as the host drives it: the class
// loads the game library as the app's Java code does (its JNI_OnLoad runs the platform start),
// queues its answers to the game's messages, and the host has them delivered once a frame.
// Main thread only; without a VM every call does nothing.
class JavaSide {
public:
    JavaSide() = default;
    ~JavaSide();
    JavaSide(const JavaSide&) = delete;
    JavaSide& operator=(const JavaSide&) = delete;

    // Installs `vm` for the game and initialises the stand-in class. When the class did not load
    // the game itself, its native method is registered from here and the platform start is run
    // directly, so the game starts either way. Returns false, with `problem` set to one line,
    // when the stand-in cannot be used; the game then runs with the VM but without answers.
    bool connect(JavaVM* vm, const std::string& classPath, std::string& problem);
    [[nodiscard]] bool isConnected() const { return m_class != nullptr; }

    // Sends the queued answers to the game; the host calls this once per frame, after the tick.
    // The stand-in queues answers only to what the game sends it, so while the game has sent
    // nothing since the last delivery began (which took the whole queue), Java is not called.
    void deliverPending();
    // Java calls its native method CPPNativeCallHandler with `json`. Returns false when there is
    // no Java side or the call threw.
    bool send(const std::string& json);
    // Off: the stand-in keeps the game's messages but answers none of them, as an app whose
    // advertising services never reply.
    void setAnswersEnabled(bool enabled);
    // Back to the stand-in's state at start: nothing kept or queued, answers on (the app's Java
    // side starts afresh with a new process).
    void reset();

private:
    JNIEnv* m_env = nullptr;
    jclass m_class = nullptr; // global reference
    jmethodID m_deliverPending = nullptr;
    jmethodID m_nativeHandler = nullptr;
    jmethodID m_setAnswersEnabled = nullptr;
    jmethodID m_reset = nullptr;
    // engine::JniHelper::textsHandedToJava() when the last delivery began.
    uint64_t m_handedAtDelivery = 0;
    // Until a first delivery, and after one that threw (its answers may have stayed queued).
    bool m_mayHaveAnswers = true;
};

} // namespace host

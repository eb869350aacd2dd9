/*
 * Forwards sound requests to static Java methods. bind must succeed first: it fills the method ids
 * and the class that every later request uses. Each request converts its arguments to JNI types
 * and goes through call, which fetches the thread's environment, invokes the method and clears
 * what it threw. Nothing comes back from Java, so whether music is playing is answered from
 * m_musicPlaying, which follows the requests made.
 */
#include "engine/app/JavaAudioBackend.h"

#include "engine/app/NativeGameLoad.h"
#include "engine/core/Log.h"
#include "engine/jni/JniHelper.h"

#include <cstdarg>

namespace engine {

bool JavaAudioBackend::bind(JNIEnv* env, jclass javaClass) {
    struct Binding {
        jmethodID* id;
        const char* name;
        const char* signature;
    };
    const Binding bindings[] = {
        {&m_playMusic, "soundPlayMusic", "(Ljava/lang/String;Z)V"},
        {&m_stopMusic, "soundStopMusic", "()V"},
        {&m_musicVolume, "soundMusicVolume", "(F)V"},
        {&m_playEffect, "soundPlayEffect", "(ILjava/lang/String;ZFFF)V"},
        {&m_stopEffect, "soundStopEffect", "(I)V"},
        {&m_stopAllEffects, "soundStopAllEffects", "()V"},
        {&m_pauseEffect, "soundPauseEffect", "(I)V"},
        {&m_resumeEffect, "soundResumeEffect", "(I)V"},
        {&m_pauseAllEffects, "soundPauseAllEffects", "()V"},
        {&m_resumeAllEffects, "soundResumeAllEffects", "()V"},
    };
    for (const Binding& binding : bindings) {
        *binding.id = env->GetStaticMethodID(javaClass, binding.name, binding.signature);
        // A failed lookup leaves a NoSuchMethodError pending, and it has to be cleared before
        // further JNI calls are made.
        if (!*binding.id) {
            env->ExceptionClear();
            logError("sound: %s has no static method %s%s; the game plays without the app's "
                     "sound",
                     kNativeGameClass, binding.name, binding.signature);
            return false;
        }
    }
    // Stored without taking a reference, so the caller's reference must outlive this object and be
    // valid beyond the current native call.
    m_class = javaClass;
    return true;
}

// The arguments are not checked against the Java signature: their number, order and promoted types
// must match the entry in bind. Without an environment the request is dropped.
void JavaAudioBackend::call(jmethodID method, ...) {
    JNIEnv* env = JniHelper::getEnv();
    if (!env) {
        return;
    }
    va_list arguments;
    va_start(arguments, method);
    env->CallStaticVoidMethodV(m_class, method, arguments);
    va_end(arguments);
    JniHelper::clearException(env);
}

void JavaAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    JNIEnv* env = JniHelper::getEnv();
    jstring text = env ? JniHelper::newJavaString(env, path) : nullptr;
    // A request dropped here leaves m_musicPlaying as it was.
    if (!text) {
        return;
    }
    call(m_playMusic, text, static_cast<jboolean>(loop));
    env->DeleteLocalRef(text);
    m_musicPlaying = true;
}

void JavaAudioBackend::stopBackgroundMusic() {
    call(m_stopMusic);
    m_musicPlaying = false;
}

void JavaAudioBackend::setBackgroundMusicVolume(float volume) {
    call(m_musicVolume, static_cast<jdouble>(volume)); // a float is passed as a double in `...`
}

void JavaAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float pitch,
                                  float pan, float gain) {
    JNIEnv* env = JniHelper::getEnv();
    jstring text = env ? JniHelper::newJavaString(env, path) : nullptr;
    if (!text) {
        return;
    }
    // An id above 2147483647 reaches Java as a negative number (4294967295 as -1). The stop, pause
    // and resume calls cast the same way, so they still name the same effect.
    call(m_playEffect, static_cast<jint>(id), text, static_cast<jboolean>(loop),
         static_cast<jdouble>(pitch), static_cast<jdouble>(pan), static_cast<jdouble>(gain));
    // Freed at once, so that many effects started within one native call do not pile up local
    // references.
    env->DeleteLocalRef(text);
}

void JavaAudioBackend::stopEffect(unsigned id) {
    call(m_stopEffect, static_cast<jint>(id));
}

void JavaAudioBackend::stopAllEffects() {
    call(m_stopAllEffects);
}

void JavaAudioBackend::pauseEffect(unsigned id) {
    call(m_pauseEffect, static_cast<jint>(id));
}

void JavaAudioBackend::resumeEffect(unsigned id) {
    call(m_resumeEffect, static_cast<jint>(id));
}

void JavaAudioBackend::pauseAllEffects() {
    call(m_pauseAllEffects);
}

void JavaAudioBackend::resumeAllEffects() {
    call(m_resumeAllEffects);
}

} // namespace engine

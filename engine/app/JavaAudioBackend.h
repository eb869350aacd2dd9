#pragma once

#include "engine/audio/AudioBackend.h"

#include <jni.h>

#include <string>

namespace engine {

// Sound through the app's Java side: each request goes to a static method of the engine's Java
// class (NativeGame.soundPlayMusic and the rest), which an Android app turns into MediaPlayer
// (the music) and SoundPool (the effects) calls. The engine has traced the call already, so the
// trace is the same whoever plays the sound. Main thread only (the thread that created the
// game); a Java exception is logged and cleared, and the game goes on.
class JavaAudioBackend : public AudioBackend {
public:
    // `javaClass` is the engine's Java class; the method ids are looked up once here. False,
    // with one error line naming the missing method, when the class lacks one.
    bool bind(JNIEnv* env, jclass javaClass);

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    [[nodiscard]] bool isBackgroundMusicPlaying() const override { return m_musicPlaying; }

    void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    // Java's players keep their own time.
    void update(double /*dt*/) override {}

private:
    void call(jmethodID method, ...);

    jclass m_class = nullptr; // borrowed: the JNI layer holds the global reference
    jmethodID m_playMusic = nullptr;
    jmethodID m_stopMusic = nullptr;
    jmethodID m_musicVolume = nullptr;
    jmethodID m_playEffect = nullptr;
    jmethodID m_stopEffect = nullptr;
    jmethodID m_stopAllEffects = nullptr;
    jmethodID m_pauseEffect = nullptr;
    jmethodID m_resumeEffect = nullptr;
    jmethodID m_pauseAllEffects = nullptr;
    jmethodID m_resumeAllEffects = nullptr;
    bool m_musicPlaying = false;
};

} // namespace engine

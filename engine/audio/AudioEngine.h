#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>

namespace engine {

class RecordingAudioBackend;

// The game's one audio engine: background music and sound effects, played by a replaceable back
// end (the recording one unless the host installs another). Every call is reported to the trace.
// Main thread only.
class AudioEngine {
public:
    static AudioEngine& instance();

    AudioEngine();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Replaces the music that was playing.
    void playBackgroundMusic(const std::string& path, bool loop = true);
    void stopBackgroundMusic();
    // Clamped to 0..1 (a NaN counts as 0); the music keeps playing at volume 0.
    void setBackgroundMusicVolume(float volume);
    [[nodiscard]] float backgroundMusicVolume() const { return m_volume; }
    [[nodiscard]] bool isBackgroundMusicPlaying() const;

    // Returns the effect's id: never 0, never given twice in a process. The calls taking an id
    // ignore ids that are unknown or have ended.
    unsigned playEffect(const std::string& path, bool loop = false, float pitch = 1.0f,
                        float pan = 0.0f, float gain = 1.0f);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();

    // The director calls this once per frame with the frame's virtual time.
    void update(double dt);

    // Installs a back end (null: a fresh recording one). The new back end starts silent, at music
    // volume 1; effect ids keep counting.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    [[nodiscard]] AudioBackend& backend() { return *m_backend; }
    // The back end if it is the recording one, else null.
    [[nodiscard]] RecordingAudioBackend* recorder();

private:
    std::unique_ptr<AudioBackend> m_backend;
    float m_volume = 1.0f;
    unsigned m_lastId = 0;
};

} // namespace engine

/*
 * Front end for music and effects: playback commands are traced first and then handed to the one
 * owned back end. It also clamps the music volume and numbers the effects, so a back end receives
 * ready values. The back end is never null, because both the constructor and setBackend fall back
 * to a recording one.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Trace.h"

namespace engine {

AudioEngine& AudioEngine::instance() {
    // Built on the first call and shared by all later ones.
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : m_backend(std::make_unique<RecordingAudioBackend>()) {}

AudioEngine::~AudioEngine() = default;

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    Trace::emit("music", {{"path", path}, {"loop", loop}});
    m_backend->playBackgroundMusic(path, loop);
}

void AudioEngine::stopBackgroundMusic() {
    Trace::emit("music-stop");
    m_backend->stopBackgroundMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // Written so that a NaN fails the first test and ends up as 0.
    m_volume = volume > 1.0f ? 1.0f : volume >= 0.0f ? volume : 0.0f;
    // The trace shows the clamped value: a request for 1.5 is reported as 1.
    Trace::emit("volume", {{"value", m_volume}});
    m_backend->setBackgroundMusicVolume(m_volume);
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    return m_backend->isBackgroundMusicPlaying();
}

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                 float gain) {
    // Unsigned overflow wraps to 0, which is not a valid id, so numbering goes on from 1.
    if (++m_lastId == 0) {
        m_lastId = 1;
    }
    Trace::emit("effect", {{"path", path}, {"loop", loop}, {"id", m_lastId}});
    m_backend->playEffect(m_lastId, path, loop, pitch, pan, gain);
    return m_lastId;
}

void AudioEngine::stopEffect(unsigned id) {
    Trace::emit("effect-stop", {{"id", id}});
    m_backend->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    Trace::emit("stop-effects");
    m_backend->stopAllEffects();
}

void AudioEngine::pauseEffect(unsigned id) {
    Trace::emit("effect-pause", {{"id", id}});
    m_backend->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    Trace::emit("effect-resume", {{"id", id}});
    m_backend->resumeEffect(id);
}

void AudioEngine::pauseAllEffects() {
    Trace::emit("pause-effects");
    m_backend->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    Trace::emit("resume-effects");
    m_backend->resumeAllEffects();
}

void AudioEngine::update(double dt) {
    m_backend->update(dt);
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The old back end is destroyed here, so references from backend() and pointers from
    // recorder() must not be kept across this call.
    m_backend = backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>();
    // Only the engine's copy is reset; the new back end gets no volume call.
    m_volume = 1.0f;
}

RecordingAudioBackend* AudioEngine::recorder() {
    return dynamic_cast<RecordingAudioBackend*>(m_backend.get());
}

} // namespace engine

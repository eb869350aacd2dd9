#pragma once

#include <string>

namespace engine {

// What plays the sounds behind the audio engine: the recording back end here, a device back end
// on a machine with sound. The engine hands over clamped values and ids it has made unique; a back
// end does not trace, log or check them again. Called on the main thread only.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Replaces whatever music was playing.
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    // `volume` is in 0..1.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    [[nodiscard]] virtual bool isBackgroundMusicPlaying() const = 0;

    // `id` is new and never 0. Ids that are unknown or have ended are ignored by the calls below.
    virtual void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;

    // Advances the back end's virtual time by `dt` seconds; called once per frame.
    virtual void update(double dt) = 0;
};

} // namespace engine

#pragma once

#include "engine/audio/AudioBackend.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// SDL_mixer's own types, kept out of this header.
struct Mix_Chunk;
struct _Mix_Music; // NOLINT(bugprone-reserved-identifier): SDL_mixer's own name

namespace engine {

// Plays the game's sounds on the machine's audio device through SDL2_mixer: the back end of the
// desktop window (headless runs keep the recording one).
//
// Files are found through the file lookup and decoded the first time they are asked for; the
// decoded sound is kept until the back end goes. A file that is missing or cannot be decoded
// gives one error line the first time and is silent after that. Music loops or plays once at the
// music volume; effects play on mixer channels (more are added when all are busy) with their gain
// and pan; the mixer cannot change pitch, so pitch is ignored.
//
// Not part of the core engine library (it needs SDL); the window target carries it. At most one
// back end lives at a time, since the mixer is one per process. Main thread only.
class SdlMixerBackend : public AudioBackend {
public:
    // Opens the audio device. When it cannot be opened, or another SdlMixerBackend is open, it
    // answers null with one error line and `error` set; the caller keeps the recording back end.
    static std::unique_ptr<SdlMixerBackend> create(std::string* error = nullptr);
    ~SdlMixerBackend() override;
    SdlMixerBackend(const SdlMixerBackend&) = delete;
    SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    [[nodiscard]] bool isBackgroundMusicPlaying() const override;

    void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    // Forgets effects that have ended.
    void update(double dt) override;

    // Whether the effect has been started and has neither ended nor been stopped (paused counts).
    [[nodiscard]] bool isEffectSounding(unsigned id) const;
    [[nodiscard]] bool isEffectPaused(unsigned id) const;
    // The mixer channel an effect sounds on, -1 when it is not sounding.
    [[nodiscard]] int channelOf(unsigned id) const;

private:
    SdlMixerBackend() = default;
    Mix_Chunk* effectSound(const std::string& path);
    _Mix_Music* musicSound(const std::string& path);
    int freeChannel();
    void applyMusicVolume() const;

    std::unordered_map<std::string, Mix_Chunk*> m_effects; // null: missing or undecodable
    std::unordered_map<std::string, _Mix_Music*> m_music;  // null: missing or undecodable
    std::unordered_map<unsigned, int> m_channelById;
    std::vector<unsigned> m_idByChannel; // 0: no effect of ours
    float m_musicVolume = 1.0f;
};

} // namespace engine

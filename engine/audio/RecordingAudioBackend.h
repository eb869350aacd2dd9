#pragma once

#include "engine/audio/AudioBackend.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One call that reached the back end. Fields a kind does not use keep their initial values.
struct AudioCall {
    enum class Kind {
        PlayMusic,        // path, loop
        StopMusic,        //
        MusicVolume,      // volume
        PlayEffect,       // path, loop, pitch, pan, gain, id
        StopEffect,       // id
        StopAllEffects,   //
        PauseEffect,      // id
        ResumeEffect,     // id
        PauseAllEffects,  //
        ResumeAllEffects, //
    };

    Kind kind = Kind::StopMusic;
    std::string path;
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
    float volume = 0.0f;
    unsigned id = 0;

    bool operator==(const AudioCall&) const = default;
};

// An effect that has been started and has not ended.
struct SoundingEffect {
    unsigned id = 0;
    std::string path;
    bool loop = false;
    bool paused = false;

    bool operator==(const SoundingEffect&) const = default;
};

// The headless back end: plays nothing, keeps every call in order and which sounds are still
// going. Sounds have no real length here: a looping effect sounds until it is stopped, a one-shot
// effect (and one-shot music) for kNominalLength seconds of playing time counted by update(),
// which stands still while it is paused.
class RecordingAudioBackend : public AudioBackend {
public:
    static constexpr double kNominalLength = 1.0;

    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void setBackgroundMusicVolume(float volume) override;
    [[nodiscard]] bool isBackgroundMusicPlaying() const override { return m_music.playing; }

    void playEffect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                    float gain) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;

    void update(double dt) override;

    [[nodiscard]] const std::vector<AudioCall>& calls() const { return m_calls; }
    // Effects not yet ended, paused ones included, oldest first.
    [[nodiscard]] std::vector<SoundingEffect> soundingEffects() const;
    // Whether an effect of this path is heard now (started, not ended, not paused).
    [[nodiscard]] bool isSounding(std::string_view path) const;
    // The music last started, kept after it stops; "" before any.
    [[nodiscard]] const std::string& musicPath() const { return m_music.path; }
    [[nodiscard]] float musicVolume() const { return m_musicVolume; }

    // Forgets the recorded calls; what is playing goes on playing.
    void clear() { m_calls.clear(); }

private:
    struct Playing {
        SoundingEffect effect;
        double played = 0; // seconds of playing time, for one-shots
    };
    struct Music {
        std::string path;
        bool loop = false;
        bool playing = false;
        double played = 0;
    };

    AudioCall& record(AudioCall::Kind kind);
    Playing* find(unsigned id);

    std::vector<AudioCall> m_calls;
    std::vector<Playing> m_effects;
    Music m_music;
    float m_musicVolume = 1.0f;
};

} // namespace engine

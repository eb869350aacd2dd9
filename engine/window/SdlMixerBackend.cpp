#include "engine/window/SdlMixerBackend.h"

#include "engine/content/FileUtils.h"
#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
// Far more than the game ever sounds at once; past it a new effect is dropped with an error.
constexpr int kMaxChannels = 256;

bool g_open = false;

// Written so that a NaN fails the first test and ends up as 0.
float unitClamp(float value) {
    return value > 1.0f ? 1.0f : value >= 0.0f ? value : 0.0f;
}

int mixerVolume(float unit) {
    return static_cast<int>(std::lround(unitClamp(unit) * MIX_MAX_VOLUME));
}

// ALSA's library prints its own lines on the error stream as SDL probes it: eight of them on a
// machine without a sound card, before the one line of ours that says so and gives SDL's reason
// ("ALSA: Couldn't open audio device: ..."). They are dropped, not logged: they may come from
// SDL's audio thread, and a debug log line is also a trace event, which would make a session
// played in the window trace differently from its headless replay. The handler is set through
// the library SDL itself opens at run time, looked up here, not linked: without ALSA there is
// nothing to quiet.
void dropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void quietAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NODELETE);
    if (!library) {
        return;
    }
    if (const auto set =
            reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) {
        set(&dropAlsaMessage);
    }
}

} // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::create(std::string* error) {
    const auto fail = [error](const std::string& reason) {
        logError("audio: cannot open the sound device: %s", reason.c_str());
        if (error) {
            *error = reason;
        }
        return nullptr;
    };
    if (g_open) {
        return fail("another SDL mixer back end is open");
    }
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return fail(SDL_GetError());
    }
    // MP3 is what the game's sounds are; WAV needs no decoder library.
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) {
        logError("audio: no MP3 decoder (%s); .mp3 sounds will be silent", Mix_GetError());
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        const std::string reason = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return fail(reason);
    }
    g_open = true;
    std::unique_ptr<SdlMixerBackend> backend(new SdlMixerBackend());
    backend->m_idByChannel.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
    backend->applyMusicVolume();
    return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
    // Nothing may still be mixing a sound when it is freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : m_effects) {
        if (chunk) {
            Mix_FreeChunk(chunk);
        }
    }
    for (auto& [path, music] : m_music) {
        if (music) {
            Mix_FreeMusic(music);
        }
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

Mix_Chunk* SdlMixerBackend::effectSound(const std::string& path) {
    if (const auto it = m_effects.find(path); it != m_effects.end()) {
        return it->second;
    }
    Mix_Chunk* chunk = nullptr;
    // A missing file is reported by the look-up, naming the places searched.
    if (const std::string full = FileUtils::instance().fullPathFor(path); !full.empty()) {
        chunk = Mix_LoadWAV(full.c_str());
        if (!chunk) {
            logError("audio: cannot decode the sound \"%s\" (%s): %s", path.c_str(), full.c_str(),
                     Mix_GetError());
        }
    }
    m_effects.emplace(path, chunk);
    return chunk;
}

_Mix_Music* SdlMixerBackend::musicSound(const std::string& path) {
    if (const auto it = m_music.find(path); it != m_music.end()) {
        return it->second;
    }
    Mix_Music* music = nullptr;
    if (const std::string full = FileUtils::instance().fullPathFor(path); !full.empty()) {
        music = Mix_LoadMUS(full.c_str());
        if (!music) {
            logError("audio: cannot decode the music \"%s\" (%s): %s", path.c_str(), full.c_str(),
                     Mix_GetError());
        }
    }
    m_music.emplace(path, music);
    return music;
}

void SdlMixerBackend::applyMusicVolume() const {
    Mix_VolumeMusic(mixerVolume(m_musicVolume));
}

void SdlMixerBackend::playBackgroundMusic(const std::string& path, bool loop) {
    Mix_HaltMusic();
    Mix_Music* music = musicSound(path);
    if (!music) {
        return;
    }
    // Loops counts plays through: -1 is for ever, 1 is once.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
        logError("audio: cannot play the music \"%s\": %s", path.c_str(), Mix_GetError());
        return;
    }
    applyMusicVolume();
}

void SdlMixerBackend::stopBackgroundMusic() {
    Mix_HaltMusic();
}

void SdlMixerBackend::setBackgroundMusicVolume(float volume) {
    m_musicVolume = unitClamp(volume);
    applyMusicVolume();
}

bool SdlMixerBackend::isBackgroundMusicPlaying() const {
    return Mix_PlayingMusic() != 0;
}

int SdlMixerBackend::freeChannel() {
    const int channels = static_cast<int>(m_idByChannel.size());
    for (int channel = 0; channel < channels; ++channel) {
        // A paused channel counts as playing, so a paused effect keeps its channel.
        if (Mix_Playing(channel) == 0) {
            return channel;
        }
    }
    if (channels >= kMaxChannels) {
        return -1;
    }
    const int grown = Mix_AllocateChannels(std::min(kMaxChannels, channels * 2));
    m_idByChannel.resize(static_cast<size_t>(grown), 0);
    return grown > channels ? channels : -1;
}

void SdlMixerBackend::playEffect(unsigned id, const std::string& path, bool loop, float /*pitch*/,
                                 float pan, float gain) {
    Mix_Chunk* chunk = effectSound(path);
    if (!chunk) {
        return;
    }
    const int channel = freeChannel();
    if (channel < 0) {
        logError("audio: no free channel for \"%s\" (%d sounding)", path.c_str(), kMaxChannels);
        return;
    }
    // Settings first, so the effect starts as it should sound.
    Mix_Volume(channel, mixerVolume(gain));
    const float side = std::clamp(std::isnan(pan) ? 0.0f : pan, -1.0f, 1.0f);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - side))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + side))));
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        logError("audio: cannot play the sound \"%s\": %s", path.c_str(), Mix_GetError());
        return;
    }
    if (const unsigned previous = m_idByChannel[static_cast<size_t>(channel)]; previous != 0) {
        m_channelById.erase(previous);
    }
    m_idByChannel[static_cast<size_t>(channel)] = id;
    m_channelById[id] = channel;
}

int SdlMixerBackend::channelOf(unsigned id) const {
    const auto it = m_channelById.find(id);
    if (it == m_channelById.end()) {
        return -1;
    }
    const int channel = it->second;
    if (m_idByChannel[static_cast<size_t>(channel)] != id || Mix_Playing(channel) == 0) {
        return -1;
    }
    return channel;
}

bool SdlMixerBackend::isEffectSounding(unsigned id) const {
    return channelOf(id) >= 0;
}

bool SdlMixerBackend::isEffectPaused(unsigned id) const {
    const int channel = channelOf(id);
    return channel >= 0 && Mix_Paused(channel) != 0;
}

void SdlMixerBackend::stopEffect(unsigned id) {
    if (const int channel = channelOf(id); channel >= 0) {
        Mix_HaltChannel(channel);
        m_idByChannel[static_cast<size_t>(channel)] = 0;
    }
    m_channelById.erase(id);
}

void SdlMixerBackend::stopAllEffects() {
    Mix_HaltChannel(-1);
    m_channelById.clear();
    std::fill(m_idByChannel.begin(), m_idByChannel.end(), 0);
}

void SdlMixerBackend::pauseEffect(unsigned id) {
    if (const int channel = channelOf(id); channel >= 0) {
        Mix_Pause(channel);
    }
}

void SdlMixerBackend::resumeEffect(unsigned id) {
    if (const int channel = channelOf(id); channel >= 0) {
        Mix_Resume(channel);
    }
}

void SdlMixerBackend::pauseAllEffects() {
    Mix_Pause(-1);
}

void SdlMixerBackend::resumeAllEffects() {
    Mix_Resume(-1);
}

void SdlMixerBackend::update(double) {
    std::erase_if(m_channelById, [this](const auto& entry) {
        const auto [id, channel] = entry;
        if (m_idByChannel[static_cast<size_t>(channel)] == id && Mix_Playing(channel) != 0) {
            return false;
        }
        if (m_idByChannel[static_cast<size_t>(channel)] == id) {
            m_idByChannel[static_cast<size_t>(channel)] = 0;
        }
        return true;
    });
}

} // namespace engine

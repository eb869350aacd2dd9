/*
 * Logs each playback command and simulates which sounds are still going, without producing sound.
 * Commands append to the call log and change the music or effect state, while update() moves
 * one-shot sounds towards their nominal length and drops the finished ones. The queries read that
 * state, so what they report changes with commands and updates, not with real time.
 */
#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>

namespace engine {

namespace {
// Frames of 1/30 s do not add up to exactly one second in binary; a sound whose length has
// been played to within this margin has ended.
constexpr double kTimeMargin = 1e-9;

// Adding the margin makes a sum such as 0.9999999999 count as the full second.
bool hasEnded(double played) {
    return played + kTimeMargin >= RecordingAudioBackend::kNominalLength;
}
} // namespace

void RecordingAudioBackend::playBackgroundMusic(const std::string& path, bool loop) {
    AudioCall& call = record(AudioCall::Kind::PlayMusic);
    call.path = path;
    call.loop = loop;
    m_music.path = path;
    m_music.loop = loop;
    m_music.playing = true;
    // Starting music again, even with the same path, begins a new full length.
    m_music.played = 0;
}

void RecordingAudioBackend::stopBackgroundMusic() {
    record(AudioCall::Kind::StopMusic);
    m_music.playing = false;
}

void RecordingAudioBackend::setBackgroundMusicVolume(float volume) {
    record(AudioCall::Kind::MusicVolume).volume = volume;
    m_musicVolume = volume;
}

void RecordingAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, float pitch,
                                       float pan, float gain) {
    AudioCall& call = record(AudioCall::Kind::PlayEffect);
    call.path = path;
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.id = id;
    // Appending keeps the effects oldest first. Pitch, pan and gain go only into the call log.
    Playing& playing = m_effects.emplace_back();
    playing.effect.id = id;
    playing.effect.path = path;
    playing.effect.loop = loop;
}

// The returned reference lasts until the next record() or clear(), since growing the vector may
// move its elements.
AudioCall& RecordingAudioBackend::record(AudioCall::Kind kind) {
    AudioCall& call = m_calls.emplace_back();
    call.kind = kind;
    return call;
}

// The pointer leads into m_effects, so use it before anything is added or erased.
RecordingAudioBackend::Playing* RecordingAudioBackend::find(unsigned id) {
    const auto it = std::find_if(m_effects.begin(), m_effects.end(),
                                 [id](const Playing& playing) { return playing.effect.id == id; });
    return it == m_effects.end() ? nullptr : &*it;
}

void RecordingAudioBackend::stopEffect(unsigned id) {
    // Logged even when no effect has this id; the erase then does nothing.
    record(AudioCall::Kind::StopEffect).id = id;
    std::erase_if(m_effects, [id](const Playing& playing) { return playing.effect.id == id; });
}

void RecordingAudioBackend::stopAllEffects() {
    record(AudioCall::Kind::StopAllEffects);
    m_effects.clear();
}

void RecordingAudioBackend::pauseEffect(unsigned id) {
    record(AudioCall::Kind::PauseEffect).id = id;
    if (Playing* playing = find(id)) {
        playing->effect.paused = true;
    }
}

void RecordingAudioBackend::resumeEffect(unsigned id) {
    record(AudioCall::Kind::ResumeEffect).id = id;
    if (Playing* playing = find(id)) {
        playing->effect.paused = false;
    }
}

void RecordingAudioBackend::pauseAllEffects() {
    record(AudioCall::Kind::PauseAllEffects);
    for (Playing& playing : m_effects) {
        playing.effect.paused = true;
    }
}

// Also resumes effects that were paused one by one with pauseEffect.
void RecordingAudioBackend::resumeAllEffects() {
    record(AudioCall::Kind::ResumeAllEffects);
    for (Playing& playing : m_effects) {
        playing.effect.paused = false;
    }
}

void RecordingAudioBackend::update(double dt) {
    for (Playing& playing : m_effects) {
        // Looping effects gather no time. A one-shot updated by 0.4 each frame reaches 1.2 and
        // ends on the third.
        if (!playing.effect.loop && !playing.effect.paused) {
            playing.played += dt;
        }
    }
    // Erasing waits until the loop is over, as it would invalidate the iteration.
    std::erase_if(m_effects, [](const Playing& playing) {
        return !playing.effect.loop && hasEnded(playing.played);
    });
    // Stopped music no longer counts time, and looping music ends only by a stop.
    if (m_music.playing && !m_music.loop) {
        m_music.played += dt;
        m_music.playing = !hasEnded(m_music.played);
    }
}

std::vector<SoundingEffect> RecordingAudioBackend::soundingEffects() const {
    std::vector<SoundingEffect> out;
    out.reserve(m_effects.size());
    for (const Playing& playing : m_effects) {
        out.push_back(playing.effect);
    }
    return out;
}

bool RecordingAudioBackend::isSounding(std::string_view path) const {
    return std::any_of(m_effects.begin(), m_effects.end(), [path](const Playing& playing) {
        return playing.effect.path == path && !playing.effect.paused;
    });
}

} // namespace engine

/*
 * Drives the one shared audio engine and checks what its calls do to the backend, to the trace and
 * to its own getters. The fixture resets the backend before and after each test, and a reset
 * engine records its calls in a recorder that the tests read back. Time passes as update() is
 * called frame by frame, so lengths are counted in frames, and 30 of them end a one-shot sound.
 * Small builders make the expected calls, which are compared with the recorded ones in order.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Trace.h"
#include "support/engine/Frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::AudioCall;
using engine::AudioEngine;
using engine::RecordingAudioBackend;
using engine::SoundingEffect;
using Kind = AudioCall::Kind;

using testing_support::kFrame;

// Fields not set here keep the defaults of AudioCall; the builders below start from this one and
// fill in what their kind carries.
AudioCall call(Kind kind, unsigned id = 0) {
    AudioCall out;
    out.kind = kind;
    out.id = id;
    return out;
}
AudioCall music(const std::string& path, bool loop) {
    AudioCall out = call(Kind::PlayMusic);
    out.path = path;
    out.loop = loop;
    return out;
}
AudioCall volume(float value) {
    AudioCall out = call(Kind::MusicVolume);
    out.volume = value;
    return out;
}
AudioCall effect(unsigned id, const std::string& path, bool loop, float pitch, float pan,
                 float gain) {
    AudioCall out = call(Kind::PlayEffect, id);
    out.path = path;
    out.loop = loop;
    out.pitch = pitch;
    out.pan = pan;
    out.gain = gain;
    return out;
}

class AudioEngineTest : public ::testing::Test {
protected:
    // The engine instance outlives each test. Without a reset at both ends, a looping effect, a
    // volume or a foreign backend would show up in the next test.
    void SetUp() override { audio().setBackend(nullptr); }
    void TearDown() override { audio().setBackend(nullptr); }

    static AudioEngine& audio() { return AudioEngine::instance(); }
    // Dereferenced without a check, so it may be used only while the recording backend is
    // installed: with another one the pointer is null, as the last test shows.
    static RecordingAudioBackend& recorder() { return *audio().recorder(); }
    // Frames go in one at a time, not as one long step, so that a test can stop exactly between
    // frame 29 and frame 30.
    static void tick(int frames) {
        for (int i = 0; i < frames; ++i) {
            audio().update(kFrame);
        }
    }
};

TEST_F(AudioEngineTest, EveryCallReachesTheBackendInOrderWithItsArguments) {
    audio().playBackgroundMusic("sounds/bg.mp3", true);
    audio().setBackgroundMusicVolume(0.5f);
    // The engine hands out the ids, so they are kept for the expected list instead of being
    // written there as numbers.
    const unsigned rub = audio().playEffect("sounds/scene4/rub.mp3", true, 1.5f, -0.5f, 0.8f);
    // Given a path alone; the expected entry spells out the defaults that must arrive: no loop,
    // pitch 1, pan 0, gain 1.
    const unsigned cow = audio().playEffect("cow.mp3");
    audio().pauseEffect(rub);
    audio().resumeEffect(rub);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopEffect(cow);
    audio().stopAllEffects();
    audio().stopBackgroundMusic();

    const std::vector<AudioCall> expected = {
        music("sounds/bg.mp3", true),
        volume(0.5f),
        effect(rub, "sounds/scene4/rub.mp3", true, 1.5f, -0.5f, 0.8f),
        effect(cow, "cow.mp3", false, 1.0f, 0.0f, 1.0f),
        call(Kind::PauseEffect, rub),
        call(Kind::ResumeEffect, rub),
        call(Kind::PauseAllEffects),
        call(Kind::ResumeAllEffects),
        call(Kind::StopEffect, cow),
        call(Kind::StopAllEffects),
        call(Kind::StopMusic),
    };
    // Fatal on purpose: the loop indexes both lists with the same i and would read past the end of
    // a shorter recording.
    ASSERT_EQ(recorder().calls().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(recorder().calls()[i], expected[i]) << "call " << i;
    }
    recorder().clear();
    EXPECT_TRUE(recorder().calls().empty());
}

TEST_F(AudioEngineTest, ALoopingEffectSoundsUntilItIsStopped) {
    const unsigned burner = audio().playEffect("sounds/burner.mp3", true);
    // 1800 frames, sixty times the length that ends a one-shot effect.
    tick(30 * 60);
    EXPECT_TRUE(recorder().isSounding("sounds/burner.mp3"));
    audio().stopEffect(burner);
    EXPECT_FALSE(recorder().isSounding("sounds/burner.mp3"));
    EXPECT_TRUE(recorder().soundingEffects().empty());
}

TEST_F(AudioEngineTest, AOneShotEffectEndsAfterItsNominalLength) {
    audio().playEffect("sounds/selection.mp3");
    tick(29);
    EXPECT_TRUE(recorder().isSounding("sounds/selection.mp3"));
    tick(1);
    EXPECT_FALSE(recorder().isSounding("sounds/selection.mp3"));
    // A paused effect is not sounding either, so the empty list is what proves that the finished
    // one was dropped.
    EXPECT_TRUE(recorder().soundingEffects().empty());
}

TEST_F(AudioEngineTest, APausedEffectIsSilentAndItsTimeStandsStill) {
    const unsigned cheer = audio().playEffect("sounds/cheer.mp3");
    // 15 frames before the pause and 15 after it add up to the 30 of a full effect; the 90 in
    // between must not count.
    tick(15);
    audio().pauseEffect(cheer);
    EXPECT_FALSE(recorder().isSounding("sounds/cheer.mp3"));
    tick(90);
    ASSERT_EQ(recorder().soundingEffects().size(), 1u);
    EXPECT_TRUE(recorder().soundingEffects()[0].paused);
    audio().resumeEffect(cheer);
    // 15 + 14 = 29 frames played, so it still sounds; the next one completes the 30.
    tick(14);
    EXPECT_TRUE(recorder().isSounding("sounds/cheer.mp3"));
    tick(1);
    EXPECT_FALSE(recorder().isSounding("sounds/cheer.mp3"));
}

TEST_F(AudioEngineTest, StoppingOneIdLeavesTheOthersAndStopAllClearsThem) {
    const unsigned first = audio().playEffect("sounds/pour.mp3", true);
    // Same path as the first, so only the id tells the two apart.
    const unsigned second = audio().playEffect("sounds/pour.mp3", true);
    const unsigned machine = audio().playEffect("sounds/plenwick/machine.mp3", true);
    audio().stopEffect(first);
    // Stopping an id twice, or one that this test was never given, must leave the other effects
    // alone.
    audio().stopEffect(first);
    audio().stopEffect(12345);
    // The list is compared in the order the effects were started; the last flag of each entry is
    // its paused state.
    EXPECT_EQ(recorder().soundingEffects(),
              (std::vector<SoundingEffect>{{second, "sounds/pour.mp3", true, false},
                                           {machine, "sounds/plenwick/machine.mp3", true, false}}));
    audio().stopAllEffects();
    EXPECT_TRUE(recorder().soundingEffects().empty());
}

// The set swallows duplicates, so a size of 100 after 100 effects means that no id came twice.
TEST_F(AudioEngineTest, EffectIdsAreNeverZeroAndNeverRepeat) {
    std::set<unsigned> ids;
    for (int i = 0; i < 100; ++i) {
        ids.insert(audio().playEffect("a.mp3"));
        if (i == 50) {
            // Swapped after 51 effects: the numbering belongs to the engine and must carry on. If
            // it began again with the new backend, the later ids would fall together with earlier
            // ones in the set.
            audio().setBackend(nullptr);
        }
    }
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(ids.count(0), 0u);
}

TEST_F(AudioEngineTest, MusicVolumeIsClampedToZeroToOne) {
    struct Case {
        float requested;
        float applied;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // NaN needs its own rule, since every ordered comparison with it is false and a plain clamp
    // would let it through; it counts as 0. The infinities go to the nearer end of the range.
    const Case cases[] = {{-0.5f, 0.0f}, {0.0f, 0.0f},          {0.25f, 0.25f}, {1.0f, 1.0f},
                          {1.7f, 1.0f},  {std::nanf(""), 0.0f}, {inf, 1.0f},    {-inf, 0.0f}};
    engine::MemoryTraceSink sink;
    engine::ScopedTraceSink scoped(&sink);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        // Emptied for each case, so that the single event checked below is the one this request
        // caused.
        sink.clear();
        audio().setBackgroundMusicVolume(c.requested);
        EXPECT_EQ(audio().backgroundMusicVolume(), c.applied);
        EXPECT_EQ(recorder().musicVolume(), c.applied);
        ASSERT_EQ(sink.count("volume"), 1u);
        // The trace holds the applied value, not the requested one: a request for 1.7 is traced as
        // 1.
        EXPECT_EQ(sink.events()[0].field("value"), engine::Value(c.applied));
    }
}

TEST_F(AudioEngineTest, LoopingMusicPlaysOnUntilStoppedAndOneShotMusicEnds) {
    // No loop argument is given and the music still plays after 1800 frames: music loops by
    // default, whereas effects do not.
    audio().playBackgroundMusic("sounds/bg.mp3");
    tick(30 * 60);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // Volume 0 makes the music silent but does not stop it.
    audio().setBackgroundMusicVolume(0.0f);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());

    audio().playBackgroundMusic("sounds/plenwick/win_contest_music.mp3", false);
    tick(29);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    tick(1);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // The path stays readable after the music has ended, so it does not tell whether anything is
    // playing.
    EXPECT_EQ(recorder().musicPath(), "sounds/plenwick/win_contest_music.mp3");
}

TEST_F(AudioEngineTest, EveryCallIsTraced) {
    // Declared before the scope that installs it, and therefore destroyed after that scope has
    // ended.
    engine::MemoryTraceSink sink;
    engine::ScopedTraceSink scoped(&sink);
    audio().playBackgroundMusic("sounds/bg.mp3", true);
    audio().setBackgroundMusicVolume(0.0f);
    const unsigned id = audio().playEffect("cow.mp3", false);
    audio().pauseEffect(id);
    audio().resumeEffect(id);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopEffect(id);
    audio().stopAllEffects();
    audio().stopBackgroundMusic();
    // Has no entry in the expected list: a frame passing leaves no event, and the count stays at
    // ten.
    audio().update(kFrame);

    using Fields = std::vector<std::pair<std::string, engine::Value>>;
    // Fields are held in a vector, so their order counts as well as their values.
    const std::vector<std::pair<std::string, Fields>> expected = {
        {"music", {{"path", "sounds/bg.mp3"}, {"loop", true}}},
        {"volume", {{"value", 0.0}}},
        {"effect", {{"path", "cow.mp3"}, {"loop", false}, {"id", id}}},
        {"effect-pause", {{"id", id}}},
        {"effect-resume", {{"id", id}}},
        {"pause-effects", {}},
        {"resume-effects", {}},
        {"effect-stop", {{"id", id}}},
        {"stop-effects", {}},
        {"music-stop", {}},
    };
    ASSERT_EQ(sink.events().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sink.events()[i].kind, expected[i].first);
        EXPECT_EQ(sink.events()[i].fields, expected[i].second) << expected[i].first;
    }
}

TEST_F(AudioEngineTest, AnotherBackendTakesTheCallsAndHasNoRecorder) {
    struct CountingBackend : engine::AudioBackend {
        // Points to a counter outside, because the engine takes ownership of the backend and the
        // test keeps no handle to it. The backend is still installed when the test body, and with
        // it the counter, ends; only playEffect may touch it.
        int* effects;
        explicit CountingBackend(int* counter) : effects(counter) {}
        void playBackgroundMusic(const std::string&, bool) override {}
        void stopBackgroundMusic() override {}
        void setBackgroundMusicVolume(float) override {}
        [[nodiscard]] bool isBackgroundMusicPlaying() const override { return false; }
        void playEffect(unsigned, const std::string&, bool, float, float, float) override {
            ++*effects;
        }
        void stopEffect(unsigned) override {}
        void stopAllEffects() override {}
        void pauseEffect(unsigned) override {}
        void resumeEffect(unsigned) override {}
        void pauseAllEffects() override {}
        void resumeAllEffects() override {}
        void update(double) override {}
    };
    int effects = 0;
    audio().setBackgroundMusicVolume(0.0f);
    audio().setBackend(std::make_unique<CountingBackend>(&effects));
    EXPECT_EQ(audio().recorder(), nullptr);
    // The 0 set before the swap is gone: a new backend starts at full volume.
    EXPECT_EQ(audio().backgroundMusicVolume(), 1.0f);
    audio().playEffect("cow.mp3");
    EXPECT_EQ(effects, 1);
}

} // namespace

// The SDL2_mixer back end behind the audio engine, on SDL's dummy audio device and the real
// placeholder sounds of the asset pack.
#include "render/RenderFixture.h"

#ifdef DAIRY_WITH_WINDOW

#include "engine/audio/AudioEngine.h"
#include "engine/window/SdlMixerBackend.h"
#include "support/engine/Frames.h"
#include "support/engine/LogCapture.h"
#include "support/engine/TempDir.h"

#include <SDL_mixer.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
namespace {

// Plays sounds through the shared AudioEngine, then asks the back end and SDL_mixer itself what
// came of it, so that the engine's effect ids are checked against real channels and volumes. SetUp
// opens a back end and moves it into the engine; the tests keep a plain pointer for questions the
// engine is not asked here. The engine is a single instance shared by the tests, so TearDown has
// to take the back end away, or the next SetUp would find the device still held. In a build
// without the window, one skipped test stands in for the suite.
class SdlMixerTest : public test::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // No sound card is needed: the dummy device takes the mixed sound and drops it.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        // SDL picks its audio driver when the device is opened, so the variable above has to be
        // set before this call.
        auto backend = SdlMixerBackend::create(&error);
        ASSERT_NE(backend, nullptr) << error;
        // Taken before the move, which leaves `backend` empty. The pointer is good only while the
        // engine holds this back end.
        m_mixer = backend.get();
        audio().setBackend(std::move(backend));
    }
    void TearDown() override {
        audio().setBackend(nullptr); // closes the device
        RenderFixture::TearDown();
    }

    static AudioEngine& audio() { return AudioEngine::instance(); }

    SdlMixerBackend* m_mixer = nullptr;
};

TEST_F(SdlMixerTest, MusicPlaysAtTheMusicVolumeUntilStoppedOrReplaced) {
    audio().setBackgroundMusicVolume(0.5f);
    // A volume of -1 asks SDL_mixer for the current value and changes nothing. Its full volume is
    // 128, so 0.5 must read back as 64.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio().playBackgroundMusic("sounds/bg.mp3", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2) << "a new piece keeps the volume";
    audio().setBackgroundMusicVolume(0);
    EXPECT_EQ(Mix_VolumeMusic(-1), 0);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "music at volume 0 keeps playing";
    audio().playBackgroundMusic("sounds/plenwick/win_contest_music.mp3", false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(SdlMixerTest, EffectsStopPauseAndResumeByTheirIds) {
    // Folderless names are found through the search paths; a WAV plays as well as an MP3.
    const unsigned cow = audio().playEffect("cow.mp3", true);
    const unsigned door =
        audio().playEffect("sounds/plenwick/Large_Metal_Rusty_Door.wav", true, 1.0f, -0.5f, 0.5f);
    // These are assertions because the lines below use both channels; without a sounding effect
    // there would be no channel to ask about.
    ASSERT_TRUE(m_mixer->isEffectSounding(cow));
    ASSERT_TRUE(m_mixer->isEffectSounding(door));
    EXPECT_NE(m_mixer->channelOf(cow), m_mixer->channelOf(door));
    EXPECT_EQ(Mix_Volume(m_mixer->channelOf(door), -1), MIX_MAX_VOLUME / 2) << "the gain";
    EXPECT_EQ(Mix_Volume(m_mixer->channelOf(cow), -1), MIX_MAX_VOLUME);

    audio().pauseEffect(cow);
    EXPECT_TRUE(m_mixer->isEffectPaused(cow));
    EXPECT_FALSE(m_mixer->isEffectPaused(door));
    EXPECT_TRUE(m_mixer->isEffectSounding(cow)) << "a paused effect has not ended";
    audio().resumeEffect(cow);
    EXPECT_FALSE(m_mixer->isEffectPaused(cow));

    audio().pauseAllEffects();
    EXPECT_TRUE(m_mixer->isEffectPaused(cow));
    EXPECT_TRUE(m_mixer->isEffectPaused(door));
    audio().resumeAllEffects();
    EXPECT_FALSE(m_mixer->isEffectPaused(door));

    audio().stopEffect(cow);
    EXPECT_FALSE(m_mixer->isEffectSounding(cow));
    EXPECT_TRUE(m_mixer->isEffectSounding(door));
    audio().stopAllEffects();
    EXPECT_FALSE(m_mixer->isEffectSounding(door));
}

// Channels are reused but ids must not be: the test frees a channel, lets a second effect take it,
// and then acts on the old id. A back end that turned ids into channels without checking the owner
// would pause or stop the second effect here.
TEST_F(SdlMixerTest, AnEndedEffectsIdNeverReachesTheEffectThatTookItsChannel) {
    const unsigned first = audio().playEffect("cow.mp3", true);
    const int channel = m_mixer->channelOf(first);
    audio().stopEffect(first);
    const unsigned second = audio().playEffect("sounds/cheer.mp3", true);
    ASSERT_EQ(m_mixer->channelOf(second), channel) << "the freed channel is used again";
    audio().pauseEffect(first);
    audio().stopEffect(first);
    EXPECT_TRUE(m_mixer->isEffectSounding(second));
    EXPECT_FALSE(m_mixer->isEffectPaused(second));
    // One engine step on top, so that any clearing up of ended effects also runs and must leave
    // the channel's new owner alone.
    audio().update(testing_support::kFrame);
    EXPECT_TRUE(m_mixer->isEffectSounding(second));
}

// SDL_mixer starts with 8 mixing channels unless asked for more, so 40 effects fit only if the
// back end adds channels. The ids are checked after the last effect has started, because an early
// effect could lose its channel to a later one.
TEST_F(SdlMixerTest, MoreEffectsThanChannelsAllSound) {
    std::vector<unsigned> ids;
    for (int i = 0; i < 40; ++i) {
        ids.push_back(audio().playEffect("sounds/selection.mp3", true));
    }
    for (const unsigned id : ids) {
        EXPECT_TRUE(m_mixer->isEffectSounding(id)) << "effect " << id;
    }
    audio().stopAllEffects();
    for (const unsigned id : ids) {
        EXPECT_FALSE(m_mixer->isEffectSounding(id)) << "effect " << id;
    }
}

TEST_F(SdlMixerTest, AMissingOrBrokenSoundGivesOneErrorLineAndSilence) {
    testing_support::TempDir folder;
    // This file is there to be found but holds no sound, so it fails at decoding, while the other
    // case already fails at the lookup.
    const std::string broken = folder.write("broken.mp3", "this is not an mp3 file");
    struct Bad {
        std::string path;
        const char* mention;
    };
    const std::vector<Bad> cases = {{"sounds/missing.mp3", "missing.mp3"},
                                    {broken, "cannot decode"}};
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.path);
        // A new capture for each case, so the count below covers this path alone.
        testing_support::LogCapture log;
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(m_mixer->isEffectSounding(audio().playEffect(c.path, true)));
        }
        // Good music goes first, so that the failing call has something to stop. The bad path is
        // then played twice to show that the second failure adds no log line: three effect plays
        // and two music plays give 2 lines, not 5.
        audio().playBackgroundMusic("sounds/bg.mp3", true);
        audio().playBackgroundMusic(c.path, true);
        audio().playBackgroundMusic(c.path, true);
        EXPECT_FALSE(audio().isBackgroundMusicPlaying()) << "the old music stopped all the same";
        // One line for the effect, one for the music: each is looked up once.
        EXPECT_EQ(log.matching(c.mention).size(), 2u);
    }
}

TEST_F(SdlMixerTest, OnlyOneMixerIsOpenAtATime) {
    testing_support::LogCapture log;
    std::string error;
    // The fixture's back end holds the device at this point, so creation must fail with null, a
    // reason in `error` and one log line.
    EXPECT_EQ(SdlMixerBackend::create(&error), nullptr);
    EXPECT_NE(error.find("another"), std::string::npos) << error;
    EXPECT_EQ(log.matching("cannot open the sound device").size(), 1u);
    // Replacing the back end closes the device, so a new one can open it.
    audio().setBackend(nullptr);
    // `m_mixer` no longer points at a live back end here, so the rest of the test uses only
    // `again`, which closes the device when the test body ends.
    auto again = SdlMixerBackend::create(&error);
    EXPECT_NE(again, nullptr) << error;
}

} // namespace
} // namespace engine

#else

#include <gtest/gtest.h>

// GoogleTest does not allow TEST and TEST_F under one suite name in a program; the two can share
// it here because only one branch of the #ifdef is compiled.
TEST(SdlMixerTest, NeedsSdl) {
    GTEST_SKIP() << "built without SDL2 and SDL2_mixer (libsdl2-dev, libsdl2-mixer-dev): no sound";
}

#endif

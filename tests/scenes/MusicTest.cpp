/*
 * Tests the sound button and the background music of a screen, from the stored "soundState"
 * setting to what the audio back end is told. The setting is read when a screen is constructed and
 * when music is asked for, so a test stores it before creating the screen. A tap on the button
 * changes the setting, the music volume and the picture together, while the music itself keeps
 * running. The checks read the recorded audio calls, the recorded writes to the settings and the
 * button's nodes, all without real sound.
 */
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/storage/SettingsStore.h"
#include "support/engine/TempDir.h"
#include "support/game/ScreenTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using engine::AudioCall;
using game::test::BareScreen;

constexpr engine::Vec2 kButtonPosition{93, 595.45f};

class SoundService : public game::test::ScreenTest {
protected:
    // A shown screen with its sound button placed, as a gameplay scene enters.
    BareScreen* screenWithButton() {
        // The setting has to be stored before this call, as construction applies the volume and
        // the button takes its picture from it.
        BareScreen* screen = BareScreen::create();
        show(screen);
        // Uses the overload with separate coordinates; the other tests place their buttons with a
        // Vec2, so both forms are exercised.
        screen->addSoundButton(kButtonPosition.x, kButtonPosition.y, screen);
        return screen;
    }

    // The button: the one item of the one menu on the screen.
    static engine::MenuItemImage* soundItem(engine::Node* screen) {
        // Takes the first menu among the direct children. The menu must sit at the origin, so that
        // the item's position in it is also its position on the screen. The checks are EXPECTs
        // because an ASSERT cannot be used in a function that returns a value.
        for (const auto& child : screen->getChildren()) {
            if (auto* menu = dynamic_cast<engine::Menu*>(child.get())) {
                EXPECT_EQ(menu->getChildrenCount(), 1u);
                EXPECT_EQ(menu->getLocalZOrder(), 2);
                EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
                return dynamic_cast<engine::MenuItemImage*>(menu->getChildren().front().get());
            }
        }
        ADD_FAILURE() << "no sound menu on the screen";
        return nullptr;
    }

    // The picture the button shows, normally and while pressed; they must agree.
    static std::string buttonImage(engine::Node* screen) {
        engine::MenuItemImage* item = soundItem(screen);
        auto* normal = dynamic_cast<engine::Sprite*>(item->getNormalImage());
        auto* pressed = dynamic_cast<engine::Sprite*>(item->getSelectedImage());
        EXPECT_NE(normal, nullptr);
        EXPECT_NE(pressed, nullptr);
        // Stops by hand where an ASSERT would, since the function returns a value and the names
        // below need both sprites.
        if (!normal || !pressed) {
            return "";
        }
        EXPECT_EQ(normal->getImageName(), pressed->getImageName());
        return normal->getImageName();
    }

    // Counts over all the calls recorded so far, so an expected number is a total for the test.
    static size_t callsOf(AudioCall::Kind kind) {
        size_t count = 0;
        for (const AudioCall& call : audio().calls()) {
            count += call.kind == kind ? 1 : 0;
        }
        return count;
    }

    // Counts writes, not changes of value. Tests clear the trace after their own setBool, which
    // would otherwise be counted as well.
    [[nodiscard]] size_t soundStateWrites() const {
        size_t count = 0;
        for (const engine::TraceEvent& event : m_trace.ofKind("store")) {
            count += event.field("key").asString() == "soundState" ? 1 : 0;
        }
        return count;
    }
};

TEST_F(SoundService, OffSilencesTheMusicOnlyAndOnAgainDoesNotRestartIt) {
    settings().setBool("soundState", true);
    BareScreen* screen = screenWithButton();
    screen->playbackGroundMusic("sounds/bg.mp3");
    ASSERT_EQ(callsOf(AudioCall::Kind::PlayMusic), 1u);
    EXPECT_EQ(buttonImage(screen), "soundOn.png");

    tap(soundItem(screen));
    // The default given is the opposite of the expected value, so a setting that was never written
    // would fail the check.
    EXPECT_FALSE(settings().getBool("soundState", true));
    EXPECT_EQ(audio().musicVolume(), 0.0f);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying()) << "the music runs on, silently";
    EXPECT_EQ(buttonImage(screen), "soundOff.png");

    screen->playEffect("sounds/selection.mp3", false);
    const AudioCall& effect = audio().calls().back();
    EXPECT_EQ(effect.kind, AudioCall::Kind::PlayEffect);
    EXPECT_EQ(effect.path, "sounds/selection.mp3");
    EXPECT_FALSE(effect.loop);
    EXPECT_EQ(effect.pitch, 1.0f);
    EXPECT_EQ(effect.pan, 0.0f);
    EXPECT_EQ(effect.gain, 1.0f) << "effects are heard whatever the setting";

    // A pulse lasts 12 frames (0.2 s down and 0.2 s up), so 15 are enough.
    tickFrames(15); // let the pulse end
    tap(soundItem(screen));
    EXPECT_TRUE(settings().getBool("soundState", false));
    EXPECT_EQ(audio().musicVolume(), 1.0f);
    EXPECT_EQ(buttonImage(screen), "soundOn.png");
    // Still one start, and no stop: together they show that the toggle works through the volume
    // alone.
    EXPECT_EQ(callsOf(AudioCall::Kind::PlayMusic), 1u) << "the music goes on where it was";
    EXPECT_EQ(callsOf(AudioCall::Kind::StopMusic), 0u);
}

TEST_F(SoundService, EveryTapPulsesTheButtonAndAClosedGateStopsTheToggle) {
    settings().setBool("soundState", true);
    BareScreen* screen = screenWithButton();
    // Closes the gate only after the button is in place, so that the tap below is the first thing
    // it affects.
    screen->disableSceneTouch();
    engine::MenuItemImage* item = soundItem(screen);
    m_trace.clear();

    tap(item);
    EXPECT_EQ(soundStateWrites(), 0u);
    EXPECT_TRUE(settings().getBool("soundState", false));
    EXPECT_EQ(audio().musicVolume(), 1.0f);
    EXPECT_EQ(buttonImage(screen), "soundOn.png");

    // Down to 0.8 in 0.2 s and back up in as long, eased.
    tickFrames(3);
    EXPECT_GT(item->getScale(), 0.8f);
    EXPECT_LT(item->getScale(), 1.0f);
    // Frame 6 is the turning point at 0.2 s. Five more frames lead to frame 11, just short of full
    // size, and one more ends the pulse at 0.4 s.
    tickFrames(3);
    EXPECT_FLOAT_EQ(item->getScale(), 0.8f);
    tickFrames(5);
    EXPECT_GT(item->getScale(), 0.8f);
    EXPECT_LT(item->getScale(), 1.0f);
    tickFrames(1);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(item->getNumberOfRunningActions(), 0u);
}

TEST_F(SoundService, ANewScreenAppliesTheStoredSettingAndShowsItsPicture) {
    struct Case {
        std::optional<bool> stored;
        float volume;
        const char* image;
    };
    // One host scene stays on show for all the cases; each case hangs its own screen on it and
    // takes it off again.
    engine::Scene* host = show(BareScreen::create());
    for (const Case& c : {Case{true, 1.0f, "soundOn.png"}, Case{false, 0.0f, "soundOff.png"},
                          Case{std::nullopt, 0.0f, "soundOff.png"}}) {
        SCOPED_TRACE(c.stored ? (*c.stored ? "stored on" : "stored off") : "never stored");
        // Reopens the settings in an empty directory, so that the last case finds no entry at all.
        // Its expected values show that a missing setting counts as off.
        settings().close();
        testing_support::TempDir installation;
        ASSERT_TRUE(settings().open(installation.path()));
        if (c.stored) {
            settings().setBool("soundState", *c.stored);
        }
        // The other volume first, to see the construction apply the stored one.
        engine::AudioEngine::instance().setBackgroundMusicVolume(1.0f - c.volume);

        BareScreen* screen = BareScreen::create();
        // Checked before the screen joins a scene, so entering cannot be what set the volume.
        EXPECT_EQ(audio().musicVolume(), c.volume) << "applied at construction";
        host->addChild(screen);
        screen->addSoundButton(kButtonPosition, screen);
        EXPECT_EQ(buttonImage(screen), c.image);
        EXPECT_EQ(soundItem(screen)->getPosition(), kButtonPosition);
        screen->removeFromParent();
    }
}

TEST_F(SoundService, AScreenMadeAfterAToggleFollowsIt) {
    settings().setBool("soundState", true);
    BareScreen* first = screenWithButton();
    tap(soundItem(first));
    ASSERT_FALSE(settings().getBool("soundState", true));

    // The tap has already brought the volume to 0. Raising it here makes sure that the 0 below
    // comes from the new screen's construction.
    engine::AudioEngine::instance().setBackgroundMusicVolume(1.0f);
    BareScreen* next = BareScreen::create();
    EXPECT_EQ(audio().musicVolume(), 0.0f);
    director().getRunningScene()->addChild(next);
    next->addSoundButton(kButtonPosition, next);
    EXPECT_EQ(buttonImage(next), "soundOff.png");

    next->playbackGroundMusic("sounds/bg.mp3");
    EXPECT_EQ(callsOf(AudioCall::Kind::PlayMusic), 0u) << "no music is started while sound is off";
}

TEST_F(SoundService, ASenderThatIsNotTheSoundItemChangesNothing) {
    settings().setBool("soundState", true);
    BareScreen* screen = screenWithButton();
    engine::MenuItemImage* item = soundItem(screen);
    BareScreen* other = BareScreen::create();
    other->addSoundButton(kButtonPosition, other);
    engine::MenuItemImage* otherItem = soundItem(other);
    m_trace.clear();

    // Three wrong senders: the sound item of another screen, an object that is no menu item, and
    // null. The casts give the list a single element type. The calls come before the next tick
    // because the other screen is not shown and nothing here keeps it alive beyond that.
    for (engine::Ref* sender :
         {static_cast<engine::Ref*>(otherItem), static_cast<engine::Ref*>(screen),
          static_cast<engine::Ref*>(nullptr)}) {
        screen->menuSoundCallback(sender);
    }
    // After 6 frames a pulse would be at its smallest, 0.8, so a scale of 1 rules one out.
    tickFrames(6);
    EXPECT_EQ(soundStateWrites(), 0u);
    EXPECT_EQ(audio().musicVolume(), 1.0f);
    EXPECT_EQ(buttonImage(screen), "soundOn.png");
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f) << "not even a pulse";

    // The same call with the screen's own item does toggle, so it was the sender that made the
    // difference above.
    screen->menuSoundCallback(item);
    EXPECT_FALSE(settings().getBool("soundState", true));
}

TEST_F(SoundService, MusicStartsLoopingOnlyWhileSoundIsOn) {
    settings().setBool("soundState", false);
    BareScreen::create()->playbackGroundMusic("sounds/bg.mp3");
    EXPECT_EQ(callsOf(AudioCall::Kind::PlayMusic), 0u);

    settings().setBool("soundState", true);
    BareScreen::create()->playbackGroundMusic("sounds/bg.mp3");
    ASSERT_EQ(callsOf(AudioCall::Kind::PlayMusic), 1u);
    EXPECT_EQ(audio().musicPath(), "sounds/bg.mp3");
    // The music start has to be the last recorded call here, as the loop flag is read from the
    // back of the list.
    EXPECT_TRUE(audio().calls().back().loop);
}

TEST_F(SoundService, AButtonThatOutlivesItsScreenDoesNothing) {
    settings().setBool("soundState", true);
    // Holds a reference of its own, so the item lives on when its screen is released.
    engine::RefPtr<engine::MenuItemImage> kept;
    {
        BareScreen* screen = BareScreen::create();
        screen->addSoundButton(kButtonPosition, screen);
        kept = soundItem(screen);
    }
    tickFrames(1); // the screen, never shown, is released
    // Called directly, since the menu that would pass a tap on is gone with the screen. The item
    // must notice that its target no longer exists.
    kept->activate();
    EXPECT_TRUE(settings().getBool("soundState", false));
    EXPECT_EQ(audio().musicVolume(), 1.0f);
}

} // namespace

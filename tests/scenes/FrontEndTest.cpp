/*
 * Takes the app from launch through the splash to the main menu, into a gameplay scene and back,
 * and checks the running screen, stored settings, messages to Java and recorded sounds on the way.
 * launch() goes through the real start-up, toMenu() also waits for the splash to end, and
 * relaunch() starts the app again on the settings the earlier run left. Those settings carry state
 * between launches, so the order of launches within a case matters. Timed checks come in pairs, a
 * frame before an event and on its frame.
 */
#include "engine/director/Application.h"
#include "engine/scene/ParticleSystem.h"
#include "game/app/PlatformStart.h"
#include "game/app/StoredKeys.h"
#include "game/scenes/front/MainMenu.h"
#include "game/scenes/play/GamePlaySceneThree.h"
#include "support/game/GameTest.h"
#include "support/game/JavaSide.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using game::test::JavaSide;

class FrontEnd : public game::test::GameTest {
protected:
    // A failed ASSERT ends only this helper and not the case that called it, which goes on and
    // fails at its own checks.
    static void launch() {
        dairy_game_start();
        engine::Application::getInstance()->initGLContextAttrs();
        ASSERT_TRUE(engine::Application::getInstance()->applicationDidFinishLaunching());
    }
    // What the next launch of the app finds: the same data folder, a new process.
    void relaunch() {
        director().reset();
        restart();
        // Events of the earlier run are dropped before the new launch begins, so later counts on
        // m_trace cover the new run alone.
        m_trace.clear();
        launch();
    }
    // The screen's name is not enough: the transition must be over too, so a wait on this ends
    // with the menu past its fade.
    static bool menuShown() {
        return runningScreen() == "MainMenu" && !engine::Director::instance().isInTransition();
    }
    // Searches the raw JSON text. A message counts only if it holds both the method name and
    // "bundleid", so a load call without parameters adds nothing.
    size_t bannerRequestsWithParams() const {
        size_t n = 0;
        for (const std::string& json : messagesToJava()) {
            n += json.find("loadAdMobBanner") != std::string::npos &&
                         json.find("bundleid") != std::string::npos
                     ? 1
                     : 0;
        }
        return n;
    }
    // Searches the direct children of the running layer, not deeper ones, and returns the first
    // particle system loaded from the given file, or nullptr when there is none.
    static engine::ParticleSystem* menuParticles(const char* file) {
        for (const auto& child : runningLayer()->getChildren()) {
            auto* system = dynamic_cast<engine::ParticleSystem*>(child.get());
            if (system && system->getFileName() == file) {
                return system;
            }
        }
        return nullptr;
    }
    void toMenu() {
        launch();
        // The limit of 6 s leaves room for the 4 s of the splash and the fade after it.
        ASSERT_TRUE(tickUntil(menuShown, 6));
    }
};

TEST_F(FrontEnd, AFreshInstallationShowsTheSplashForFourSecondsThenTheMenu) {
    // Old values are planted before the launch, so the checks below show that it overwrites them
    // and does not merely find them unset.
    settings().setString(keys::kRulesMetaResponce, "old rules");
    settings().setBool(keys::kDownloadAdImageComplete, true);
    launch();
    EXPECT_EQ(runningScreen(), "Splash");
    EXPECT_EQ(bannerRequestsWithParams(), 0u) << "no banner step before the first menu";
    EXPECT_EQ(messagesNamed("showAd"), 0u);
    for (const char* key : {keys::kRulesMetaResponce, keys::kRulesExitMetaResponce,
                            keys::kExitImagePath, keys::kAdImagePath, keys::kNewImagePath}) {
        // The fallback differs from the expected value here and in the flag checks below, so a key
        // that was never written fails too: "" is not "NULL", and true is not false.
        EXPECT_EQ(settings().getString(key, ""), "NULL") << key;
    }
    for (const char* key : {keys::kDownloadAdImageComplete, keys::kDownloadExitImageComplete,
                            keys::kDownloadThumbImageComplete}) {
        EXPECT_FALSE(settings().getBool(key, true)) << key;
    }
    EXPECT_TRUE(settings().getBool(keys::kLaodingImages, false));

    // The hand-over runs in the frame 4 s have passed; its fade starts in the tick after it.
    tickFrames(frames(4));
    EXPECT_FALSE(director().isInTransition()) << "the frame of the hand-over";
    tickFrames(1);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_TRUE(tickUntil(menuShown, 1));
    EXPECT_TRUE(settings().getBool(keys::kBannerAllowed, false));
    EXPECT_TRUE(settings().getBool(keys::kIsOnMain, false));
    EXPECT_FALSE(settings().getBool(keys::kIsAdShowing, true));
    EXPECT_EQ(messagesNamed("hideAd"), 1u);
    EXPECT_NE(find("privacyBtn"), nullptr) << "the overlay is on the menu";
    const auto music = m_trace.ofKind("music");
    // An ASSERT, because the next line reads the first element.
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].field("path").asString(), "sounds/bg.mp3");
}

TEST_F(FrontEnd, LaterLaunchesAskForABannerAndOnceOneArrivedShowIt) {
    // Reaching the menu stores the permission for banners, which the next launch finds. Without
    // this first run the relaunch would ask for none.
    toMenu();
    relaunch();
    EXPECT_EQ(bannerRequestsWithParams(), 1u) << "the menu allowed banners";
    EXPECT_EQ(messagesNamed("showAd"), 0u);
    EXPECT_EQ(JavaSide::deliverPending(), 1) << "the stand-in answers with a banner height";
    // The delivered height leaves this flag in the settings. From here the next launch shows the
    // banner instead of asking: showAd goes from 0 to 1, requests go from 1 to 0.
    EXPECT_TRUE(settings().getBool(keys::kScaleY, false));
    relaunch();
    EXPECT_EQ(messagesNamed("showAd"), 1u);
    EXPECT_EQ(bannerRequestsWithParams(), 0u);
}

TEST_F(FrontEnd, TheMenuRefusesTouchesWhileThePrivacyModalIsOpen) {
    toMenu();
    // The flag stands in for an open modal. The case sets it by hand, so no overlay has to be
    // opened first.
    settings().setBool(keys::kIsAdShowing, true);
    tap("play");
    EXPECT_FALSE(menuParticles("particles/click.plist")->isActive());
    // Twice the 1.5 s that an accepted tap on "play" needs to change the scene, so a late change
    // would show as well.
    tickSeconds(3);
    EXPECT_EQ(runningScreen(), "MainMenu");
}

TEST_F(FrontEnd, ATouchBesideTheButtonsShowsABurstAndATrailUntilLifted) {
    toMenu();
    tickSeconds(4); // the overlay reopens the gate 4 s after it is made
    press(engine::Vec2{480, 40});
    EXPECT_TRUE(menuParticles("particles/click.plist")->isActive());
    EXPECT_TRUE(menuParticles("particles/moveParticle.plist")->isActive());
    moveTo({500, 60}, 3);
    // The trail must sit exactly at the last of the three moves, not somewhere behind the finger.
    EXPECT_EQ(menuParticles("particles/moveParticle.plist")->getPosition(), engine::Vec2(500, 60));
    release();
    EXPECT_FALSE(menuParticles("particles/click.plist")->isActive());
    EXPECT_FALSE(menuParticles("particles/moveParticle.plist")->isActive());
}

TEST_F(FrontEnd, PlayLeadsToTheCowDoorOnceAndMoreGamesStaysHere) {
    toMenu();
    tickSeconds(4);
    tap("moreGames");
    EXPECT_EQ(effectsPlayed().back(), "sounds/selection.mp3");
    tickSeconds(2);
    EXPECT_EQ(runningScreen(), "MainMenu");

    tap("play");
    // The second tap must be refused. The first closes the touch gate, so the sound is counted
    // once and the gate reads false below.
    tap("play");
    // Reads the list of effects anew at each call, so one lambda serves for counts before and
    // after a tick.
    const auto played = [this](const char* effect) {
        const auto effects = effectsPlayed();
        return std::count(effects.begin(), effects.end(), effect);
    };
    EXPECT_EQ(played("sounds/playBtn.mp3"), 1);
    EXPECT_FALSE(GamePlaySceneThree::isSceneTouchEnable());
    // "Let's play" after 0.75 s, the scene change 0.75 s later (its fade from the tick after).
    startClock();
    // The -1 stops one frame short of the given time. With the check at 0.75 s it pins the voice
    // to a single frame.
    tickTo(0.75, -1);
    EXPECT_EQ(played("sounds/letsPlay.mp3"), 0) << "a frame before 0.75 s";
    tickTo(0.75);
    EXPECT_EQ(played("sounds/letsPlay.mp3"), 1) << "at 0.75 s";
    tickTo(1.5);
    EXPECT_FALSE(director().isInTransition()) << "the frame of the scene change, at 1.5 s";
    tickFrames(1);
    EXPECT_TRUE(director().isInTransition());
    EXPECT_TRUE(tickUntil([] { return runningScreen() == "GamePlaySceneThree"; }, 1));
    EXPECT_EQ(played("sounds/letsPlay.mp3"), 1);
    // The gate can be read without a scene object and was closed by the tap in the old scene, so
    // the new scene has to open it itself.
    EXPECT_TRUE(GamePlaySceneThree::isSceneTouchEnable()) << "the new scene reopened the gate";
}

TEST_F(FrontEnd, WithSoundOffTheMenuStartsNoMusicButButtonsAreHeard) {
    // The sound setting is stored before the menu is created, and the menu is run directly,
    // without launch or splash, so nothing else could have started music.
    settings().setBool(keys::kSoundState, false);
    prepareDevice();
    director().runWithScene(MainMenu::createScene());
    EXPECT_EQ(m_trace.count("music"), 0u);
    tickSeconds(4);
    tap("moreGames");
    const auto effects = m_trace.ofKind("effect");
    ASSERT_FALSE(effects.empty());
    EXPECT_EQ(effects.back().field("path").asString(), "sounds/selection.mp3");
}

TEST_F(FrontEnd, HomeFromAGameplaySceneBuildsANewMenuAndOverlay) {
    toMenu();
    // Held weakly: the new overlay's button may well be built where the old one was freed.
    const engine::WeakPtr<engine::Node> firstOverlayButton(find("privacyBtn"));
    ASSERT_FALSE(firstOverlayButton.expired());
    tickSeconds(4);
    tap("play");
    // Enough for the 1.5 s up to the scene change and the fade that follows.
    ASSERT_TRUE(tickUntil([] { return runningScreen() == "GamePlaySceneThree"; }, 2.5));
    tickSeconds(1);
    tap("home");
    ASSERT_TRUE(tickUntil(menuShown, 1));
    EXPECT_NE(find("privacyBtn"), nullptr);
    EXPECT_TRUE(firstOverlayButton.expired()) << "the first menu and its overlay are gone";
    // One start from toMenu() and one from the return. The trace is not cleared in between, so
    // both are in the count.
    EXPECT_EQ(m_trace.count("music"), 2u) << "each menu entry starts the music (sound is on)";
}

} // namespace

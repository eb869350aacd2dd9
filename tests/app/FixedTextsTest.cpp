// The texts that the Java side, the stored preferences and whoever reads the log rely on letter
// for letter (misspellings included): each written here as the literal it must be, and found as
// text in the trace of a moment of play that produces it.

#include "engine/director/Application.h"
#include "engine/input/KeyCode.h"
#include "game/app/PlatformStart.h"
#include "game/scenes/play/GamePlaySceneEleven.h"
#include "game/scenes/play/GamePlaySceneFour.h"
#include "support/game/GameTest.h"
#include "support/game/JavaSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using game::test::JavaSide;

// The moments of play that produce the texts.
enum class Moment {
    // A first launch, the splash screen and the main menu settled.
    FirstLaunch,
    // A launch after a run that allowed banners: the splash screen asks for one, and Java
    // answers with a 100 px banner.
    LaunchWithBanners,
    // A launch after a run that got a banner: the splash screen shows it.
    LaunchWithABanner,
    // The washing scene: entered, touched at (300, 300), the back key twice, 0.5 s apart.
    SceneTouchAndBack,
    // The washing scene's next indicator touched, and the 6 s of the loading overlay.
    HandOver,
    // The wheels and switches scene entered (it asks for a video, not an interstitial).
    VideoScene,
    // Java reports video ads by code: 0 (loaded), 7 (no flag) and 10 (viewed).
    VideoReports,
    // A key other than back released in a scene.
    OtherKey,
    // The main menu settled and touched beside its buttons.
    MenuTouch,
};

// Where a text shows in the trace: a log line, a stored key, a message to Java as JSON.
enum class Kind { Log, StoredKey, ToJava };

struct FixedText {
    const char* name;
    Moment moment;
    Kind kind;
    const char* text;
};

class FixedTextMoments : public game::test::GameTest {
protected:
    static void launch() {
        dairy_game_start();
        engine::Application& app = *engine::Application::getInstance();
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
    }

    void play(Moment moment) {
        switch (moment) {
        case Moment::FirstLaunch:
            launch();
            tickSeconds(6);
            break;
        case Moment::LaunchWithBanners:
            settings().setBool("bannerAllowed", true);
            launch();
            tickFrames(1);
            JavaSide::send(
                R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"100"}})");
            tickFrames(1);
            break;
        case Moment::LaunchWithABanner:
            settings().setBool("scaleY", true);
            launch();
            tickFrames(1);
            break;
        case Moment::SceneTouchAndBack:
            startScene<GamePlaySceneFour>();
            tapAt({300, 300});
            key(engine::KeyCode::KEY_BACK);
            tickSeconds(1);
            key(engine::KeyCode::KEY_BACK);
            tickSeconds(1);
            break;
        case Moment::HandOver:
            startScene<GamePlaySceneFour>();
            mustFind("nextIndi")->setVisible(true);
            tap("nextIndi");
            tickSeconds(6.5);
            break;
        case Moment::VideoScene:
            startScene<GamePlaySceneEleven>();
            break;
        case Moment::VideoReports:
            for (const char* code : {"0", "7", "10"}) {
                JavaSide::send(std::string(R"({"calling_method_name":"returnFromUnity",)") +
                               R"("calling_method_params":{"bundleid":")" + code + "\"}}");
                tickFrames(1);
            }
            break;
        case Moment::MenuTouch:
            launch();
            tickSeconds(6);
            tapAt({600, 150});
            break;
        case Moment::OtherKey:
            startScene<GamePlaySceneFour>();
            m_trace.clear();
            key(engine::KeyCode::KEY_ENTER);
            break;
        }
    }

    [[nodiscard]] std::vector<std::string> texts(Kind kind) const {
        switch (kind) {
        case Kind::Log:
            return logLines();
        case Kind::StoredKey:
            return traced("store", "key");
        case Kind::ToJava:
            return traced("java-out", "json");
        }
        return {};
    }
};

class FixedTexts : public FixedTextMoments, public ::testing::WithParamInterface<FixedText> {};

TEST_P(FixedTexts, AppearsLetterForLetter) {
    const FixedText& fixed = GetParam();
    play(fixed.moment);
    const std::vector<std::string> seen = texts(fixed.kind);
    EXPECT_NE(std::find(seen.begin(), seen.end(), fixed.text), seen.end())
        << "\"" << fixed.text << "\" is not among:\n"
        << testing::PrintToString(seen);
}

constexpr Kind kLog = Kind::Log;
constexpr Kind kKey = Kind::StoredKey;
constexpr Kind kJava = Kind::ToJava;

const FixedText kFixedTexts[] = {
    // ---- log lines ----
    {"TouchLocation", Moment::SceneTouchAndBack, kLog,
     "touchLoactionX 300.000000 \n touchLocationY 300.000000 \n"},
    {"HandOver", Moment::HandOver, kLog, "transition from loading screen"},
    {"ExitMenuCreated", Moment::SceneTouchAndBack, kLog, "calling exit menu "},
    {"ExitMenuKey", Moment::SceneTouchAndBack, kLog, "pressed exitmenu "},
    {"ExitMenuBackKey", Moment::SceneTouchAndBack, kLog, "pressed exitmenu before if "},
    {"MainMenuOverlay", Moment::FirstLaunch, kLog, "my mainAd Call 0"},
    {"MainMenuOverlayTouch", Moment::MenuTouch, kLog, "inside exit touch"},
    {"VideoLoaded", Moment::VideoReports, kLog, "returnFromUnity 0"},
    {"VideoUnknownCode", Moment::VideoReports, kLog, "returnFromUnity 7"},
    {"VideoViewed", Moment::VideoReports, kLog, "returnFromUnity 10"},
    {"BannerHeight", Moment::LaunchWithBanners, kLog, "ad size form java 100.000000"},
    {"BannerSceneHeight", Moment::LaunchWithBanners, kLog, "device scene height 640"},
    // 1 - 100 / 640
    {"BannerScale", Moment::LaunchWithBanners, kLog, "scale of scene 0.843750"},
    {"BannerDone", Moment::LaunchWithBanners, kLog, "breaked here"},
    // ---- stored keys ----
    {"TouchState", Moment::FirstLaunch, kKey, "touchState"},
    {"TouchStateParentScene", Moment::FirstLaunch, kKey, "touchStateParentScene"},
    {"StatusExit", Moment::FirstLaunch, kKey, "statusExit"},
    {"SoundState", Moment::FirstLaunch, kKey, "soundState"},
    {"EffectState", Moment::FirstLaunch, kKey, "effectState"},
    {"IsAdLoaded", Moment::FirstLaunch, kKey, "isAdLoaded"},
    {"UnityAdLoaded", Moment::FirstLaunch, kKey, "unityAdLoaded"},
    {"IsAdShowing", Moment::FirstLaunch, kKey, "isAdShowing"},
    {"IsOnMain", Moment::FirstLaunch, kKey, "isOnMain"},
    {"BannerAllowed", Moment::FirstLaunch, kKey, "bannerAllowed"},
    {"RulesMetaResponce", Moment::FirstLaunch, kKey, "rulesMetaResponce"},
    {"RulesExitMetaResponce", Moment::FirstLaunch, kKey, "rulesExitMetaResponce"},
    {"ExitImagePath", Moment::FirstLaunch, kKey, "exitImagePath"},
    {"AdImagePath", Moment::FirstLaunch, kKey, "adImagePath"},
    {"NewImagePath", Moment::FirstLaunch, kKey, "newImagePath"},
    {"LaodingImages", Moment::FirstLaunch, kKey, "laodingImages"},
    {"DownloadAdImageComplete", Moment::FirstLaunch, kKey, "downloadAdImageComplete"},
    {"DownloadExitImageComplete", Moment::FirstLaunch, kKey, "downloadExitImageComplete"},
    {"DownloadThumbImageComplete", Moment::FirstLaunch, kKey, "downloadThumbImageComplete"},
    {"ScaleY", Moment::LaunchWithBanners, kKey, "scaleY"},
    {"AdData", Moment::LaunchWithBanners, kKey, "adData"},
    {"Video10Viewed", Moment::VideoReports, kKey, "video10Viewed"},
    {"ExitDialogBlocksTheScene", Moment::SceneTouchAndBack, kKey, "touchStateParentScene"},
    {"ExitDialogOpen", Moment::SceneTouchAndBack, kKey, "statusExit"},
    // ---- messages to Java ----
    {"LaunchBanner", Moment::FirstLaunch, kJava, R"({"calling_method_name":"loadAdMobBanner"})"},
    {"MenuHidesTheBanner", Moment::FirstLaunch, kJava, R"({"calling_method_name":"hideAd"})"},
    {"SplashAsksForABanner", Moment::LaunchWithBanners, kJava,
     R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})"},
    {"BannerReplyHidesTheBanner", Moment::LaunchWithBanners, kJava,
     R"({"calling_method_name":"hideAd"})"},
    {"SplashShowsTheBanner", Moment::LaunchWithABanner, kJava,
     R"({"calling_method_name":"showAd"})"},
    {"Interstitial", Moment::SceneTouchAndBack, kJava,
     R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})"},
    {"Video", Moment::VideoScene, kJava, R"({"calling_method_name":"callUnityAd10"})"},
};

INSTANTIATE_TEST_SUITE_P(Game, FixedTexts, ::testing::ValuesIn(kFixedTexts),
                         [](const ::testing::TestParamInfo<FixedText>& param) {
                             return std::string(param.param.name);
                         });

// Only back and backspace open the dialog: any other key leaves one line and nothing else.
TEST_F(FixedTextMoments, AnotherKeyThanBackLogsOnlyThatAKeyWasPressed) {
    play(Moment::OtherKey);
    EXPECT_EQ(logLines(), std::vector<std::string>{"pressed exitmenu "});
}

} // namespace

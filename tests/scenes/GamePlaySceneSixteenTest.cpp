/*
 * Sends the truck to market and follows the timed end sequence of music, cheer and voice, then
 * leaves the scene by its buttons. Most tests begin with sendTruck(), which sets the clock to zero
 * at the tap, so their times are seconds since the truck was sent. Where the order of events
 * matters and not just their number, traceIndex() compares their places in the recorded trace. The
 * parameterised suites leave at different moments and check which scene follows and that the rest
 * of the sequence stays silent.
 */
#include "game/scenes/play/GamePlaySceneSixteen.h"
#include "scenes/PlayTest.h"
#include "support/engine/CaseName.h"
#include "support/engine/ShakeCheck.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

constexpr const char* kTruckSound = "sounds/plenwick/truck.mp3";
constexpr const char* kWinMusic = "sounds/plenwick/win_contest_music.mp3";
constexpr const char* kVoice = "sounds/plenwick/have_so_much_funn.mp3";
constexpr const char* kCheer = "sounds/cheer.mp3";

class TruckToMarket : public game::test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        startScene<GamePlaySceneSixteen>();
    }
    // The truck armed, tapped; the clock starts at the tap.
    void sendTruck() {
        // The truck answers only after one second, so an earlier tap would be lost and the clock
        // would start for nothing.
        tickFrames(frames(1));
        tap("truck");
        startClock();
    }
    // Index in the trace of the first event of `kind` whose `field` is `value`; -1 if none.
    [[nodiscard]] long traceIndex(const char* kind, const char* field = nullptr,
                                  const std::string& value = "") const {
        const auto& events = m_trace.events();
        for (size_t i = 0; i < events.size(); ++i) {
            // Without a field name the kind alone decides, and the short circuit keeps a null name
            // from being looked up.
            if (events[i].kind == kind && (!field || events[i].field(field).asString() == value)) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }
};

TEST_F(TruckToMarket, TheTruckIsArmedAfterOneSecondAndLeavesOnce) {
    startClock();
    tickTo(1, -1);
    // One frame too early: neither the truck nor the selection sound may answer.
    tap("truck");
    EXPECT_EQ(count(kTruckSound), 0u);
    EXPECT_TRUE(effectsPlayed().empty());
    tickTo(1);
    EXPECT_EQ(animationsPlayed(), std::vector<std::string>{"handIndi"});
    EXPECT_TRUE(loops("handIndi"));

    tap("truck");
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"sounds/selection.mp3", kTruckSound}));
    EXPECT_EQ(animationsPlayed(), (std::vector<std::string>{"handIndi", "goingToMarket"}));
    EXPECT_FALSE(loops("goingToMarket"));
    const long pause = traceIndex("anim-pause");
    // Has to be checked first, since the -1 of a missing pause would pass the comparison below.
    EXPECT_GE(pause, 0) << "the timeline is paused";
    EXPECT_LT(pause, traceIndex("anim", "name", "goingToMarket")) << "before the truck leaves";

    tap("truck");
    tickSeconds(0.5);
    tap("truck");
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"sounds/selection.mp3", kTruckSound}))
        << "the truck answers once";
    EXPECT_EQ(plays("goingToMarket"), 1u);
}

TEST_F(TruckToMarket, TheEndDialogueComesAtTenSecondsTheCheerAtTwelveTheVoiceAtThirteen) {
    sendTruck();
    const struct {
        double at;
        const char* sound;
    } moments[] = {{10, kWinMusic}, {12, kCheer}, {13, kVoice}};
    // The moments must be in rising order, because the clock only runs forward within the loop.
    for (const auto& moment : moments) {
        tickTo(moment.at, -1);
        EXPECT_EQ(count(moment.sound), 0u) << "a frame before " << moment.at << " s";
        if (moment.at == 10) {
            EXPECT_FALSE(played("completionPopUp"));
            EXPECT_EQ(m_trace.count("stop-effects"), 0u);
        }
        tickTo(moment.at);
        EXPECT_EQ(count(moment.sound), 1u) << "at " << moment.at << " s";
        EXPECT_EQ(effectsPlayed().back(), moment.sound) << "at " << moment.at << " s";
        if (moment.at == 10) {
            EXPECT_EQ(plays("completionPopUp"), 1u);
            EXPECT_FALSE(loops("completionPopUp"));
            EXPECT_EQ(m_trace.count("stop-effects"), 1u);
            // The other order would cut off the music as soon as it began.
            EXPECT_LT(traceIndex("stop-effects"), traceIndex("effect", "path", kWinMusic))
                << "every effect stops before the music";
        }
        if (moment.at == 12) {
            EXPECT_TRUE(successSparkleOn());
        }
    }

    // The buttons swing together, vertically only, 7 points in 0.25 s, and back.
    testing_support::expectShake({mustFind("dialogue/home"), mustFind("dialogue/refresh")}, 0, 7,
                                 0.5);
    EXPECT_EQ(runningScreen(), "GamePlaySceneSixteen");
}

TEST_F(TruckToMarket, BeforeItComesUpTheDialoguesButtonsCannotBeTouched) {
    // Where the buttons will be once the dialogue is up; the truck has left by 6 s.
    const Vec2 homeUp{370, 240};
    const Vec2 refreshUp{590, 240};
    sendTruck();
    tickTo(6);
    // The buttons are not up yet, so touching the places they will take must neither leave the
    // scene nor play a selection sound.
    tapAt(homeUp);
    tapAt(refreshUp);
    tickSeconds(1);
    EXPECT_EQ(runningScreen(), "GamePlaySceneSixteen");
    EXPECT_EQ(count("sounds/selection.mp3"), 1u) << "only the truck's";
    tickTo(11);
    // Confirms that the points touched earlier really are where the buttons come to rest;
    // otherwise those touches would have proved nothing.
    EXPECT_EQ(centreOf(mustFind("dialogue/home")), homeUp);
    EXPECT_EQ(centreOf(mustFind("dialogue/refresh")), refreshUp);
}

class TruckToMarketDialogue : public TruckToMarket, public ::testing::WithParamInterface<bool> {};

TEST_P(TruckToMarketDialogue,
       TheDialoguesButtonsGoHomeOrBuildAFreshSceneWhoseTruckIsArmedAfterOneSecond) {
    const bool refresh = GetParam();
    sendTruck();
    tickTo(11);
    // Kept only to tell when another layer has taken over.
    engine::Node* before = runningLayer();
    tap(refresh ? "dialogue/refresh" : "dialogue/home");
    EXPECT_EQ(effectsPlayed().back(), "sounds/selection.mp3") << refresh;
    // The first stop came with the dialogue at ten seconds, the second comes from leaving.
    EXPECT_EQ(m_trace.count("stop-effects"), 2u) << refresh;
    // Waits for both the new layer and the end of the transition, so that later taps reach the new
    // scene.
    ASSERT_TRUE(tickUntil(
        [before] { return runningLayer() != before && !director().isInTransition(); }, 1.5))
        << refresh;
    EXPECT_EQ(runningScreen(), refresh ? "GamePlaySceneSixteen" : "MainMenu");
    if (refresh) {
        EXPECT_EQ(messagesNamed("loadAdMobInterstitial"), 2u) << "the new scene asks too";
        // The first scene's truck has already sounded, so the fresh one is judged by the increase.
        const size_t trucks = count(kTruckSound);
        startClock();
        tickTo(1, -1);
        tap("truck");
        EXPECT_EQ(count(kTruckSound), trucks) << "the fresh truck waits a second";
        tickTo(1);
        tap("truck");
        EXPECT_EQ(count(kTruckSound), trucks + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(HomeOrRefresh, TruckToMarketDialogue, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "Refresh" : "Home");
                         });

// Leaving stops the layer's sequences first: nothing of the end sequence still to come is heard.
struct Leave {
    double at;
    const char* button;
};
// Each moment leaves a different part pending: at 5 seconds all three sounds, at 11 the cheer and
// the voice, at 12.5 only the voice.
const Leave kLeaves[] = {
    {5, "home"}, {11, "dialogue/home"}, {11, "dialogue/refresh"}, {12.5, "dialogue/refresh"}};

class TruckToMarketLeaving : public TruckToMarket, public ::testing::WithParamInterface<Leave> {};

TEST_P(TruckToMarketLeaving, LeavingCancelsThePendingEndSequence) {
    const Leave& c = GetParam();
    sendTruck();
    tickTo(c.at);
    // What was heard before leaving is allowed; only an increase after the tap would betray a
    // sequence still running.
    const size_t music = count(kWinMusic);
    const size_t cheers = count(kCheer);
    tap(c.button);
    // Carries even the earliest case past the voice at 13 seconds, as 5 + 10 makes 15. The
    // refreshed scene adds nothing, since its truck is not tapped.
    tickSeconds(10);
    const std::string what = std::string(c.button) + " at " + std::to_string(c.at) + " s";
    EXPECT_NE(runningScreen(), "") << what;
    EXPECT_EQ(count(kWinMusic), music) << what;
    EXPECT_EQ(count(kCheer), cheers) << what;
    // Zero in every case, because each one leaves before 13 seconds.
    EXPECT_EQ(count(kVoice), 0u) << what;
}

INSTANTIATE_TEST_SUITE_P(Moments, TruckToMarketLeaving, ::testing::ValuesIn(kLeaves),
                         [](const ::testing::TestParamInfo<Leave>& param) {
                             // Test names cannot hold a decimal point, so the time is split into
                             // tenths: 12.5 becomes 125 and then "12Point5", while 5 becomes 50
                             // and then just "5". The time is needed in the name because two cases
                             // use the same button.
                             const int tenths = static_cast<int>(std::lround(param.param.at * 10));
                             return testing_support::caseName(param.param.button) + "At" +
                                    std::to_string(tenths / 10) +
                                    (tenths % 10 ? "Point" + std::to_string(tenths % 10) : "") +
                                    "s";
                         });

} // namespace

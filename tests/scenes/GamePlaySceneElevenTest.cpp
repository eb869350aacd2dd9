/*
 * Checks the station "PouringButtons": how long its looped sounds last, and which ad messages each
 * entry to the scene sends. The first case plays on through one run of the scene, so its rows must
 * stay in rising order of steps.
 */
#include "TapStations.h"

#include "game/scenes/play/GamePlaySceneEleven.h"

#include <string>
#include <vector>

namespace tap_test {
namespace {

class PouringButtons : public TapStationTest {
protected:
    void SetUp() override {
        TapStationTest::SetUp();
        start(station("PouringButtons"));
    }
};

TEST_F(PouringButtons, EachPourAndTheMotorSoundUntilTheNextStepIsArmed) {
    const struct {
        size_t step; // counted from 1
        const char* loop;
        double seconds;
    } loops[] = {{3, "sounds/plenwick/pour1.mp3", 3.33},
                 {5, "sounds/plenwick/pour1.mp3", 3.33},
                 {6, "sounds/plenwick/machine.mp3", 2}};
    for (const auto& loop : loops) {
        // Takes a total, not a number of further steps: playSteps(5) after playSteps(3) plays two
        // more. As showsArmed() counts from 0, the same number then names the next step.
        playSteps(loop.step);
        EXPECT_TRUE(sounding(loop.loop)) << "step " << loop.step;
        startClock();
        tickTo(loop.seconds, -1);
        EXPECT_TRUE(sounding(loop.loop)) << "step " << loop.step << ", a frame before the next";
        tickTo(loop.seconds);
        EXPECT_TRUE(showsArmed(loop.step));
        EXPECT_EQ(soundingEffects(), std::vector<std::string>{}) << "step " << loop.step;
    }
}

TEST_F(PouringButtons, EachEntryAsksForAVideoOnceAndForNoInterstitial) {
    EXPECT_EQ(messagesNamed("callUnityAd10"), 1u);
    EXPECT_EQ(messagesNamed("loadAdMobInterstitial"), 0u);
    const auto messages = messagesToJava();
    ASSERT_FALSE(messages.empty());
    // Compares the whole text, so the call must carry no parameters and be the last message sent.
    EXPECT_EQ(messages.back(), R"({"calling_method_name":"callUnityAd10"})");

    director().replaceScene(GamePlaySceneEleven::createScene(), 0.5);
    // Outlasts the 0.5 s fade. The count then goes from 1 to 2, one request for each entry.
    tickSeconds(1);
    EXPECT_EQ(messagesNamed("callUnityAd10"), 2u);
    EXPECT_EQ(messagesNamed("loadAdMobInterstitial"), 0u);
}

} // namespace
} // namespace tap_test

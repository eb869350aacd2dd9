#include "TapStations.h"

#include "engine/content/Timeline.h"
#include "support/engine/ShakeCheck.h"

#include <string>
#include <vector>

namespace tap_test {
namespace {

constexpr const char* kMachine = "sounds/plenwick/machine.mp3";

class PackingMachines : public TapStationTest {
protected:
    void SetUp() override {
        TapStationTest::SetUp();
        start(station("PackingMachines"));
    }
};

TEST_F(PackingMachines, ThePackingMachineRunsForFiveSecondsAndTheCheerCutsIt) {
    playSteps(8);
    startClock();
    tickTo(1, -1);
    EXPECT_FALSE(sounding(kMachine));
    tickTo(1);
    EXPECT_TRUE(sounding(kMachine));
    EXPECT_EQ(timeline().getCurrentAnimation(), "butterGoingToPack");
    tickTo(6, -1);
    EXPECT_TRUE(sounding(kMachine)) << "a frame before the cheer";
    tickTo(6);
    EXPECT_EQ(soundingEffects(), std::vector<std::string>{"sounds/cheer.mp3"});
}

TEST_F(PackingMachines, TheTimelineWaitsOnTheWrappedButterForTheLastPress) {
    playSteps(7);
    size_t before = mark();
    startClock();
    tickTo(2, -1);
    EXPECT_EQ(animationsSince(before), std::vector<std::string>{});
    before = mark();
    tickTo(2);
    EXPECT_EQ(animationsSince(before), std::vector<std::string>{"hold:1020"});
    EXPECT_FALSE(timeline().isPlaying());
    EXPECT_EQ(timeline().getCurrentFrame(), 1020);
    tickSeconds(20);
    EXPECT_EQ(timeline().getCurrentFrame(), 1020) << "held for as long as the press waits";
    playSteps(8);
    EXPECT_TRUE(timeline().isPlaying());
    EXPECT_EQ(timeline().getCurrentAnimation(), "machine3a");
}

// The hand of each second press appears when that press is armed and bobs 10 up and back every
// 0.6 s; the press hides it, and it bobs on out of sight.
TEST_F(PackingMachines, EachSecondPressIsShownByABobbingHand) {
    const struct {
        size_t step; // the second press, counted from 1
        const char* hand;
    } presses[] = {{4, "handPa1"}, {6, "handPa2"}, {8, "handPa3"}};
    // One scene serves all three presses, so the rows must be in rising step order.
    for (const auto& press : presses) {
        engine::Node* hand = mustFind(press.hand);
        playSteps(press.step - 1);
        EXPECT_FALSE(hand->isVisible()) << press.hand;
        tickFrames(frames(2));
        ASSERT_TRUE(hand->isVisible()) << press.hand;
        // Up by 10 points and back every 0.6 s.
        testing_support::expectShake(hand, 0, 10, 0.6);
        playSteps(press.step);
        EXPECT_FALSE(hand->isVisible()) << press.hand;
        // The one action left is the bobbing: hiding the hand does not stop it.
        EXPECT_EQ(hand->getNumberOfRunningActions(), 1u) << press.hand << " bobs on";
    }
}

} // namespace
} // namespace tap_test

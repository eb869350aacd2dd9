/*
 * Plays the station called WheelAndBurner and checks that its burner sound starts with the third
 * step, lasts through a long wait and ends with the fifth.
 */
#include "TapStations.h"

#include <string>
#include <vector>

namespace tap_test {
namespace {

constexpr const char* kBurning = "sounds/plenwick/gas_burning.mp3";

class WheelAndBurner : public TapStationTest {
protected:
    void SetUp() override {
        TapStationTest::SetUp();
        start(station("WheelAndBurner"));
    }
};

TEST_F(WheelAndBurner, TheBurnerSoundsFromTheThirdWheelUntilTheFifthStepPutsItOut) {
    playSteps(2);
    EXPECT_FALSE(sounding(kBurning));
    playSteps(3);
    EXPECT_TRUE(sounding(kBurning));
    playSteps(4);
    tickSeconds(30);
    EXPECT_TRUE(sounding(kBurning)) << "it loops for as long as the last step waits";
    playSteps(5);
    EXPECT_EQ(soundingEffects(), std::vector<std::string>{})
        << "every effect stops, the touch's own selection sound too";
    // The burner must stay silent while the scene goes on to show the next indicator.
    tickSeconds(3);
    EXPECT_FALSE(sounding(kBurning));
    EXPECT_TRUE(mustFind("nextIndi")->isVisible());
}

} // namespace
} // namespace tap_test

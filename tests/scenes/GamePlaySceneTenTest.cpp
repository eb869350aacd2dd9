#include "TapStations.h"

#include "engine/audio/AudioEngine.h"

#include <string>
#include <vector>

namespace tap_test {
namespace {

constexpr const char* kMachine = "sounds/plenwick/machine.mp3";

class MachineSwitches : public TapStationTest {
protected:
    void SetUp() override {
        TapStationTest::SetUp();
        start(station("MachineSwitches"));
    }
};

TEST_F(MachineSwitches, TheFirstSwitchLoopsTheMachineUntilTheNextWheelIsArmed) {
    playSteps(3);
    EXPECT_TRUE(sounding(kMachine));
    startClock();
    tickTo(3, -1);
    EXPECT_TRUE(sounding(kMachine)) << "a frame before the next wheel";
    EXPECT_FALSE(showsArmed(3));
    tickTo(3);
    EXPECT_FALSE(sounding(kMachine));
    EXPECT_TRUE(showsArmed(3));
}

// The second switch plays the machine once: whatever is left of it when the next wheel is armed
// is cut. (The recording back end ends a one-shot after a second of playing time; paused, the
// sound lasts until it is stopped.)
TEST_F(MachineSwitches, TheSecondSwitchPlaysTheMachineOnceAndCutsIt) {
    playSteps(6);
    engine::AudioEngine::instance().pauseAllEffects();
    startClock();
    tickTo(3, -1);
    EXPECT_EQ(soundingEffects(),
              (std::vector<std::string>{"sounds/selection.mp3", "sounds/switch1.mp3", kMachine}));
    tickTo(3);
    EXPECT_EQ(soundingEffects(), std::vector<std::string>{});
}

TEST_F(MachineSwitches, EachSwitchStaysOnAndTheHandStaysAwayOncePressed) {
    struct Look {
        bool off1, on1, off2, on2, hand;
    };
    const auto expectLook = [](const Look& look, const std::string& when) {
        EXPECT_EQ(mustFind("off1")->isVisible(), look.off1) << when;
        EXPECT_EQ(mustFind("on1")->isVisible(), look.on1) << when;
        EXPECT_EQ(mustFind("off2")->isVisible(), look.off2) << when;
        EXPECT_EQ(mustFind("on2")->isVisible(), look.on2) << when;
        EXPECT_EQ(mustFind("handP")->isVisible(), look.hand) << when;
    };
    expectLook({true, false, true, false, true}, "at the start");
    playSteps(2);
    tickSeconds(2);
    expectLook({true, false, true, false, true}, "while the first switch waits");
    tap("off1");
    expectLook({false, true, true, false, false}, "after the first switch");
    // These waits let the next node be armed before it is tapped: three seconds after a switch,
    // two after wheel3 and wheel4.
    tickSeconds(3);
    tap("wheel3");
    tickSeconds(2);
    tap("wheel4");
    tickSeconds(2);
    tap("off2");
    expectLook({false, true, false, true, false}, "after the second switch");
    tickSeconds(3);
    tap("wheel5");
    tickSeconds(5);
    ASSERT_TRUE(mustFind("nextIndi")->isVisible());
    expectLook({false, true, false, true, false}, "once done");
}

} // namespace
} // namespace tap_test

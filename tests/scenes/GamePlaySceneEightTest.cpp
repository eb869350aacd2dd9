/*
 * Checks the station "MilkPouring": what each of the four pours starts and when, and how two later
 * wheels fade the tanks in. The cases tap a node, set the clock to zero and compare the frame
 * before an event with the frame of it. Steps have to be played in order, as each tap needs its
 * step armed.
 */
#include "TapStations.h"

#include <string>
#include <vector>

namespace tap_test {
namespace {

class MilkPouring : public TapStationTest {
protected:
    void SetUp() override {
        TapStationTest::SetUp();
        start(station("MilkPouring"));
    }
};

TEST_F(MilkPouring, ANewJarComesAfterEachOfTheFirstThreePoursAndTheWheelsAfterTheFourth) {
    // One row for each pour: what starts 2 s after the tap, then what starts by 3 s. An empty
    // second list means that moment is not compared, as after the fourth pour.
    const struct {
        std::vector<std::string> atTwoSeconds;
        std::vector<std::string> whenArmed;
    } pours[] = {{{"jar1Come"}, {"jar1Indi"}},
                 {{"jar1Come"}, {"jar1Indi"}},
                 {{"jar1Come"}, {"jar1Indi"}},
                 {{"wheel1Ani"}, {}}};
    tickFrames(frames(6));
    for (size_t i = 0; i < std::size(pours); ++i) {
        tap("jar");
        // Marked after the tap, so animations that the tap itself starts are left out.
        size_t before = mark();
        startClock();
        tickTo(2, -1);
        EXPECT_EQ(animationsSince(before), std::vector<std::string>{}) << "pour " << i + 1;
        // Marked again one frame before 2 s, so the next comparison holds only what starts on that
        // frame.
        before = mark();
        tickTo(2);
        EXPECT_EQ(animationsSince(before), pours[i].atTwoSeconds) << "pour " << i + 1;
        before = mark();
        tickTo(3);
        if (!pours[i].whenArmed.empty()) {
            EXPECT_EQ(animationsSince(before), pours[i].whenArmed) << "pour " << i + 1;
        }
    }
    EXPECT_TRUE(showsArmed(4)) << "the first wheel waits";
}

TEST_F(MilkPouring, TheSecondAndThirdWheelsFadeTheTanksInToAFixedOpacity) {
    engine::Node* tanks[] = {mustFind("tank1"), mustFind("tank2")};
    EXPECT_EQ(tanks[0]->getOpacity(), 0);
    EXPECT_EQ(tanks[1]->getOpacity(), 0);
    playSteps(5);
    EXPECT_EQ(tanks[0]->getOpacity(), 0) << "the first wheel fades nothing";
    for (size_t tank = 0; tank < 2; ++tank) {
        tickFrames(frames(2));
        // Step indexes count from 0: five steps are done, so 5 and 6 are the sixth and seventh,
        // the second and third wheels.
        ASSERT_TRUE(showsArmed(5 + tank));
        tap(current().steps[5 + tank].node);
        startClock();
        tickTo(2, -1);
        EXPECT_GT(tanks[tank]->getOpacity(), 0) << "tank " << tank + 1;
        // 180 is where the fade ends, short of the full 255, so a frame before 2 s the value must
        // lie strictly between 0 and 180.
        EXPECT_LT(tanks[tank]->getOpacity(), 180) << "tank " << tank + 1;
        tickTo(2);
        EXPECT_EQ(tanks[tank]->getOpacity(), 180) << "tank " << tank + 1;
    }
    EXPECT_EQ(tanks[0]->getOpacity(), 180);
    tickSeconds(10);
    ASSERT_TRUE(mustFind("nextIndi")->isVisible());
    EXPECT_EQ(tanks[0]->getOpacity(), 180) << "the tanks keep their milk";
    EXPECT_EQ(tanks[1]->getOpacity(), 180);
}

} // namespace
} // namespace tap_test

#include "game/scenes/play/GamePlaySceneThree.h"
#include "engine/scene/Sprite.h"
#include "support/game/StepSceneTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class CowDoor : public game::test::StepSceneTest {
protected:
    void SetUp() override {
        StepSceneTest::SetUp();
        startScene<GamePlaySceneThree>();
    }
};

// The intro: the cows' walk changes picture every 0.3 s; the second intro follows the first
// after 4 s, and the door's hint 2 s after that, when the door is armed.
TEST_F(CowDoor, TheCowsWalkInThreeFramesAndTheIntroArmsTheDoorAfterSixSeconds) {
    auto* cow1 = dynamic_cast<engine::Sprite*>(mustFind("cow1"));
    ASSERT_NE(cow1, nullptr);
    EXPECT_EQ(cow1->getImageName(), "cowAni/0.png");
    startClock();
    tickTo(0.3, -1);
    EXPECT_EQ(cow1->getImageName(), "cowAni/0.png") << "a frame before 0.3 s";
    tickTo(0.3);
    EXPECT_EQ(cow1->getImageName(), "cowAni/1.png") << "at 0.3 s";
    EXPECT_TRUE(played("ani1"));

    tickTo(4, -1);
    EXPECT_FALSE(played("ani2"));
    tickTo(4);
    EXPECT_TRUE(played("ani2"));

    tap("rect");
    tickTo(6, -1);
    tap("rect");
    EXPECT_EQ(count("pizza/door_open.mp3"), 0u) << "the door is not armed before the hint";
    tickTo(6);
    EXPECT_TRUE(played("handIndi"));
    tap("rect");
    EXPECT_EQ(count("pizza/door_open.mp3"), 1u);
}

TEST_F(CowDoor, TheDoorLetsTheCowsOutWithThreeMoosACheerAndTheNextIndicator) {
    tickSeconds(6);
    tap("rect");
    EXPECT_TRUE(played("cowOut"));
    EXPECT_EQ(count("cow.mp3"), 1u);
    // What is heard and seen one frame before and at each moment after the door touch: a moo
    // 4 s and 7 s after it, the cheer 2 s after the last moo, the next indicator 2 s later.
    struct State {
        size_t moos;
        bool cheered;
        bool done;
    };
    walk<State>({{4, {1, false, false}, {2, false, false}},
                 {7, {2, false, false}, {3, false, false}},
                 {9, {3, false, false}, {3, true, false}},
                 {11, {3, true, false}, {3, true, true}}},
                [this](const State& state, const std::string& when) {
                    EXPECT_EQ(count("cow.mp3"), state.moos) << when;
                    EXPECT_EQ(count("sounds/cheer.mp3") > 0, state.cheered) << when;
                    EXPECT_EQ(mustFind("nextIndi")->isVisible(), state.done) << when;
                });
    EXPECT_EQ(mustFind("cow3")->getNumberOfRunningActions(), 0u) << "cow3 stops at the cheer";
    EXPECT_EQ(mustFind("cow1")->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(mustFind("cow2")->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(effectsPlayed().back(), "sounds/completion.mp3");
}

TEST_F(CowDoor, TheDoorOpensOnlyOnce) {
    tickSeconds(6);
    tap("rect");
    tickSeconds(1);
    tap("rect");
    EXPECT_EQ(count("pizza/door_open.mp3"), 1u);
}

TEST_F(CowDoor, TheNextIndicatorLeadsToTheWashing) {
    tickSeconds(6);
    tap("rect");
    tickSeconds(11);
    tap("nextIndi");
    // The loading countdown takes these 6 s; the extra second allowed below is for the change of
    // scene.
    tickSeconds(6);
    EXPECT_TRUE(tickUntil([] { return runningScreen() == "GamePlaySceneFour"; }, 1));
}

TEST_F(CowDoor, HomeDuringTheSequenceCancelsTheRest) {
    tickSeconds(6);
    tap("rect");
    tickSeconds(2);
    tap("home");
    // Goes past all the remaining deadlines (4, 7, 9 and 11 s after the touch), so the one moo
    // counted below is the one heard at the touch itself.
    tickSeconds(12);
    EXPECT_EQ(count("cow.mp3"), 1u);
    EXPECT_EQ(count("sounds/cheer.mp3"), 0u);
    EXPECT_EQ(runningScreen(), "MainMenu");
}

} // namespace

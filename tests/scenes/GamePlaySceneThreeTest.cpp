/*
 * Plays the cow door scene on the test clock, at 30 frames a second, and checks its sounds,
 * animations and nodes around each deadline. The door is armed 6 s after the start, so every test
 * first lets that time pass. A tap on "rect" then starts a second sequence, whose times count from
 * that touch and end with the next indicator at 11 s. Effects are counted over the whole test, so
 * an expected number is a running total.
 */
#include "game/scenes/play/GamePlaySceneThree.h"
#include "engine/scene/Sprite.h"
#include "support/game/GameTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

class CowDoor : public game::test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        startScene<GamePlaySceneThree>();
    }
    size_t count(const std::string& effect) const {
        const auto effects = effectsPlayed();
        return static_cast<size_t>(std::count(effects.begin(), effects.end(), effect));
    }
    bool played(const std::string& animation) const {
        const auto names = animationsPlayed();
        return std::find(names.begin(), names.end(), animation) != names.end();
    }
    static int frames(double seconds) { return testing_support::frames(seconds); }
};

TEST_F(CowDoor, TheCowsWalkInThreeFramesAndTheIntroArmsTheDoorAfterSixSeconds) {
    auto* cow1 = dynamic_cast<engine::Sprite*>(mustFind("cow1"));
    ASSERT_NE(cow1, nullptr);
    EXPECT_EQ(cow1->getImageName(), "cowAni/0.png");
    tickFrames(frames(0.3) - 1);
    EXPECT_EQ(cow1->getImageName(), "cowAni/0.png") << "a frame before 0.3 s";
    tickFrames(1);
    EXPECT_EQ(cow1->getImageName(), "cowAni/1.png") << "at 0.3 s";
    EXPECT_TRUE(played("ani1"));

    // Nine frames have passed since the start, so 120 - 9 - 1 = 110 more lead to frame 119, the
    // last one before 4 s.
    tickFrames(frames(4) - 9 - 1);
    EXPECT_FALSE(played("ani2"));
    tickFrames(1);
    EXPECT_TRUE(played("ani2"));

    tap("rect");
    // From frame 120 this runs 180 - 120 - 1 = 59 frames, to the last one before 6 s. Taps add
    // nothing to the sum.
    tickFrames(frames(6) - frames(4) - 1);
    tap("rect");
    EXPECT_EQ(count("pizza/door_open.mp3"), 0u) << "the door is not armed before the hint";
    tickFrames(1);
    EXPECT_TRUE(played("handIndi"));
    tap("rect");
    EXPECT_EQ(count("pizza/door_open.mp3"), 1u);
}

TEST_F(CowDoor, TheDoorLetsTheCowsOutWithThreeMoosACheerAndTheNextIndicator) {
    tickSeconds(6);
    tap("rect");
    EXPECT_TRUE(played("cowOut"));
    EXPECT_EQ(count("cow.mp3"), 1u);
    // What is heard and seen one frame before and at each moment after the door touch.
    struct State {
        size_t moos;
        bool cheered;
        bool done;
    };
    // Times in seconds from the door touch, in ascending order. Each row changes one thing only,
    // and its "before" repeats the "after" of the row above, so a change that comes early or late
    // fails at a named moment.
    const struct {
        double at;
        State before, after;
    } moments[] = {{4, {1, false, false}, {2, false, false}},
                   {7, {2, false, false}, {3, false, false}},
                   {9, {3, false, false}, {3, true, false}},
                   {11, {3, true, false}, {3, true, true}}};
    const auto expectState = [this](const State& state, const std::string& when) {
        EXPECT_EQ(count("cow.mp3"), state.moos) << when;
        EXPECT_EQ(count("sounds/cheer.mp3") > 0, state.cheered) << when;
        EXPECT_EQ(mustFind("nextIndi")->isVisible(), state.done) << when;
    };
    int elapsed = 0;
    for (const auto& moment : moments) {
        // For the 7 s row, 210 - 1 - 120 = 89 frames lead to frame 209, and the single tick below
        // to 210.
        tickFrames(frames(moment.at) - 1 - elapsed);
        expectState(moment.before, "a frame before " + std::to_string(moment.at) + " s");
        tickFrames(1);
        elapsed = frames(moment.at);
        expectState(moment.after, "at " + std::to_string(moment.at) + " s");
    }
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

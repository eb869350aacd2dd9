/*
 * Checks in which frame timed actions take effect, on a clock of 30 frames a second. A fixture
 * puts one node on a running scene; a test gives that node actions, ticks a number of frames and
 * then compares positions or recorded call-backs with frame numbers worked out by hand. Call-backs
 * are recorded as pairs of id and director frame count, so the expected numbers are absolute and
 * count from the start of the test. The tests share one central rule: time left over when a step
 * ends goes to the next step, so rounding up to whole frames does not add up along a sequence.
 */
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseCubicInOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Scene.h"
#include "support/engine/EngineTest.h"

#include <vector>

namespace engine {
namespace {

class ActionTiming : public test::EngineTest {
protected:
    // The node must hang in the running scene before a test starts, because actions of a node off
    // stage do not advance.
    void SetUp() override {
        EngineTest::SetUp();
        m_scene = Scene::create();
        m_node = Node::create();
        m_scene->addChild(m_node);
        director().runWithScene(m_scene);
    }
    // Ticks until `frames` have passed, recording the frame of each call-back.
    void runFrames(int frames) { tickFrames(frames); }
    // Builds a call-back that appends its id and the current frame to m_calls when it fires, so
    // the order of entries is the order of firing.
    CallFunc* mark(int id) {
        return CallFunc::create(
            [this, id] { m_calls.emplace_back(id, static_cast<int>(director().getFrameCount())); });
    }

    Scene* m_scene = nullptr;
    Node* m_node = nullptr;
    std::vector<std::pair<int, int>> m_calls;
};

// One sequence to time: call-back i follows delays[i] and is expected in expectedFrames[i], so
// both lists need the same length. The name becomes part of the test name and must be unique,
// without spaces or punctuation.
struct DelayChain {
    const char* name;
    std::vector<double> delays;
    // Frames counted from the start, not gaps. For 0.66, 6.0 and 0.5 the sums are 0.66, 6.66 and
    // 7.16 s, or 19.8, 199.8 and 214.8 frames, which round up to 20, 200 and 215.
    std::vector<int> expectedFrames;
};

// Each call-back fires in the first frame at which the sum of the delays before it has passed:
// the scenes' own delays, and delays of nothing.
const DelayChain kChains[] = {
    {"FourThenTwo", {4, 2}, {120, 180}},
    {"ThreeHalves", {0.5, 0.5, 0.5}, {15, 30, 45}},
    {"ThreeSixtySeven", {3.67}, {111}},
    {"SixSixSixThenSixThenAHalf", {0.66, 6.0, 0.5}, {20, 200, 215}},
    {"SixSixtySeven", {6.67}, {201}},
    {"TwoThreeQuarters", {0.75, 0.75}, {23, 45}},
    {"NothingThenATenth", {0, 0.1}, {1, 3}},
};

class ActionTimingDelays : public ActionTiming, public ::testing::WithParamInterface<DelayChain> {};

TEST_P(ActionTimingDelays, CallBacksFireInTheExactFrame) {
    const DelayChain& c = GetParam();
    std::vector<Action*> steps;
    for (size_t i = 0; i < c.delays.size(); ++i) {
        steps.push_back(DelayTime::create(c.delays[i]));
        steps.push_back(mark(static_cast<int>(i)));
    }
    m_node->runAction(Sequence::create(steps));
    // Five frames past the last expected one, so a call-back that is slightly late is reported
    // with its wrong frame rather than as missing.
    runFrames(c.expectedFrames.back() + 5);
    ASSERT_EQ(m_calls.size(), c.expectedFrames.size());
    for (size_t i = 0; i < m_calls.size(); ++i) {
        EXPECT_EQ(m_calls[i].second, c.expectedFrames[i]) << "call-back " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Delays, ActionTimingDelays, ::testing::ValuesIn(kChains),
                         [](const ::testing::TestParamInfo<DelayChain>& param) {
                             return std::string(param.param.name);
                         });

// The outer delay ends in frame 30 and starts a sequence with a delay of one frame. Its mark comes
// in frame 31: the new action gets no share of the tick that created it.
TEST_F(ActionTiming, AnActionRunFromACallBackStartsCountingInTheNextTick) {
    m_node->runAction(Sequence::create(
        {DelayTime::create(1), CallFunc::create([this] {
             m_node->runAction(Sequence::create({DelayTime::create(test::kFrame), mark(1)}));
         })}));
    runFrames(40);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].second, 31);
}

// The first move covers 30 units in 30 frames, so it stands at 115 after 15. The second takes 15
// more, which puts the mark in frame 45 and not in 44.
TEST_F(ActionTiming, MovesFollowTheClockAndHandOverLeftoverTime) {
    m_node->setPosition(100, 100);
    m_node->runAction(
        Sequence::create({MoveBy::create(1, {30, 0}), MoveTo::create(0.5, {0, 0}), mark(1)}));
    runFrames(15);
    EXPECT_FLOAT_EQ(m_node->getPosition().x, 115);
    runFrames(15);
    EXPECT_FLOAT_EQ(m_node->getPosition().x, 130);
    runFrames(14);
    EXPECT_TRUE(m_calls.empty());
    runFrames(1);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].second, 45);
    EXPECT_EQ(m_node->getPosition(), Vec2(0, 0));
    // The sequence has ended by now, so nothing else moves the node. The comparison is exact
    // because a finished MoveTo must land on its target without interpolation error.
    m_node->setPosition(384.44f, 58.22f);
    m_node->runAction(MoveTo::create(0.5, {397.33f, 166.52f}));
    runFrames(15);
    EXPECT_EQ(m_node->getPosition(), Vec2(397.33f, 166.52f)) << "exactly on the target";
}

// Each 0.25 s move lasts 7.5 frames, so the turn falls between two frames and only handing over
// the leftover half frame keeps the node in place. The 0.1 s loop fires every 3 frames: 18000
// frames give 6000 calls, the last in frame 18000.
TEST_F(ActionTiming, RepeatForeverDoesNotDriftOverTenMinutes) {
    int calls = 0;
    int lastFrame = 0;
    m_node->setPosition(880, 80);
    m_node->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.25, {7, 0}), MoveBy::create(0.25, {-7, 0})})));
    m_node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.1), CallFunc::create([&] {
                              ++calls;
                              lastFrame = static_cast<int>(director().getFrameCount());
                          })})));
    runFrames(10 * 60 * 30);
    EXPECT_EQ(calls, 6000);
    EXPECT_EQ(lastFrame, 18000);
    EXPECT_NEAR(m_node->getPosition().x, 880, 1e-3);
    // Fifteen frames are one whole pass of 0.5 s, so the node must be back at its start again.
    runFrames(15);
    EXPECT_NEAR(m_node->getPosition().x, 880, 1e-3);
}

TEST_F(ActionTiming, RepeatRunsItsPassesBackToBack) {
    auto* repeat = Repeat::create(Sequence::create({DelayTime::create(0.1), mark(1)}), 5);
    m_node->runAction(Sequence::create({repeat, mark(2)}));
    runFrames(30);
    std::vector<int> frames;
    for (auto& [id, frame] : m_calls) {
        frames.push_back(frame);
    }
    // Five passes of 3 frames each; the sequence then goes on within the same tick, so the final
    // mark shares frame 15 with the fifth pass.
    EXPECT_EQ(frames, (std::vector<int>{3, 6, 9, 12, 15, 15}));
}

// A pass without duration uses up no time, so running passes until the tick's time is spent would
// go through the whole count in one tick. One pass per frame keeps the tick short, and the action
// is still running after 10 calls.
TEST_F(ActionTiming, AHugeRepeatOfAnEmptyPassRunsOnePassPerFrame) {
    int calls = 0;
    m_node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4294967295u));
    runFrames(10);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 1u);
}

// The delay is over at frame 15, but the mark has to wait for the move, which ends in frame 30.
TEST_F(ActionTiming, SpawnEndsWithItsLongestPart) {
    m_node->runAction(Sequence::create(
        {Spawn::create({DelayTime::create(0.5), MoveBy::create(1, {30, 0})}), mark(1)}));
    runFrames(29);
    EXPECT_TRUE(m_calls.empty());
    runFrames(1);
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_FLOAT_EQ(m_node->getPosition().x, 30);
}

// Both moves write the same position in the same frames. Each must add its own change to where the
// node is now; writing start plus offset would wipe out the other's part.
TEST_F(ActionTiming, TwoRelativeMovesOnOneNodeAddUp) {
    m_node->runAction(MoveBy::create(1, {10, 0}));
    m_node->runAction(MoveBy::create(1, {0, 20}));
    runFrames(30);
    EXPECT_FLOAT_EQ(m_node->getPosition().x, 10);
    EXPECT_FLOAT_EQ(m_node->getPosition().y, 20);
}

TEST_F(ActionTiming, EasedScaleRotationAndFades) {
    EXPECT_FLOAT_EQ(easeCubicInOut(0), 0);
    EXPECT_FLOAT_EQ(easeCubicInOut(0.25f), 0.0625f);
    EXPECT_FLOAT_EQ(easeCubicInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(easeCubicInOut(0.75f), 0.9375f);
    EXPECT_FLOAT_EQ(easeCubicInOut(1), 1);

    // The scale takes 6 frames, so after 3 it is halfway, where the easing gives 0.5 and the scale
    // is 0.9. The fade lasts 1.5 frames and is complete by then. The turn takes 210 frames, so 6
    // of them give about 10.29 degrees.
    m_node->runAction(EaseCubicInOut::create(ScaleTo::create(0.2, 0.8f)));
    m_node->runAction(RotateBy::create(7, 360));
    m_node->setOpacity(100);
    m_node->runAction(FadeIn::create(0.05));
    runFrames(3);
    EXPECT_NEAR(m_node->getScale(), 1 - 0.2f * 0.5f, 1e-5);
    EXPECT_EQ(m_node->getOpacity(), 255);
    runFrames(3);
    EXPECT_FLOAT_EQ(m_node->getScale(), 0.8f);
    EXPECT_NEAR(m_node->getRotation(), 360.0f * 6 / 210, 1e-3);
}

// The stop comes in frame 3, while the sequence that calls it is being stepped. It must cut off
// the mark right behind it and the node's other sequence, but leave the child's own move running
// to its end.
TEST_F(ActionTiming, StoppingAllActionsFromACallBackEndsTheRestOfTheSequence) {
    Node* child = Node::create();
    m_node->addChild(child);
    child->runAction(MoveBy::create(1, {30, 0}));
    m_node->runAction(Sequence::create(
        {DelayTime::create(0.1), CallFunc::create([this] { m_node->stopAllActions(); }), mark(1)}));
    m_node->runAction(Sequence::create({DelayTime::create(0.5), mark(2)}));
    runFrames(30);
    EXPECT_TRUE(m_calls.empty());
    EXPECT_EQ(m_node->getNumberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(child->getPosition().x, 30);
}

TEST_F(ActionTiming, ActionsOfANodeOffStageWaitUntilItRuns) {
    // No parent holds the node during the first ten frames, so this reference keeps it alive until
    // the scene takes it.
    RefPtr<Node> loose(Node::create());
    loose->runAction(Sequence::create({DelayTime::create(0.1), mark(1)}));
    runFrames(10);
    EXPECT_TRUE(m_calls.empty());
    m_scene->addChild(loose.get());
    runFrames(3);
    ASSERT_EQ(m_calls.size(), 1u);
    // The 10 frames off stage do not count towards the delay: its 3 frames start when the node
    // joins the scene, giving 10 + 3.
    EXPECT_EQ(m_calls[0].second, 13);
}

} // namespace
} // namespace engine

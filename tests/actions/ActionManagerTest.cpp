#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseCubicInOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/scene/Scene.h"
#include "support/engine/CaseName.h"
#include "support/engine/EngineTest.h"

#include <functional>
#include <vector>

namespace engine {
namespace {

struct Checkpoint {
    int frame;
    float x; // of the node, after that frame
};

struct Call {
    int id;
    int frame;
    bool operator==(const Call&) const = default;
};

struct TreeCase {
    const char* name;
    std::function<Action*(const std::function<CallFunc*(int)>& note)> build;
    std::vector<Checkpoint> checkpoints;
    std::vector<Call> calls; // all the call-backs of the first `checkpoints.back().frame` frames
};

class ActionManagerTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_scene = Scene::create();
        director().runWithScene(m_scene);
    }
    CallFunc* note(int id) {
        return CallFunc::create([this, id] {
            m_calls.push_back({id, static_cast<int>(director().getFrameCount())});
        });
    }

    Scene* m_scene = nullptr;
    std::vector<Call> m_calls;
};

// The manager steps the innermost running interval of a chain of sequences and repeats
// directly; each tree must still come out frame for frame as its parts say: time left over by a
// part goes to the next, a repeat of no passes is skipped, pieces of no length take no frame.
const TreeCase kTrees[] = {
    {"a swing repeated forever",
     [](auto&) {
         return RepeatForever::create(
             Sequence::create({MoveBy::create(0.25, {7, 0}), MoveBy::create(0.25, {-7, 0})}));
     },
     {{7, 6.5333f}, {8, 6.5333f}, {14, 0.9333f}, {15, 0}, {16, 0.9333f}, {450, 0}},
     {}},
    {"a delay and a call-back repeated forever",
     [](auto& note) {
         return RepeatForever::create(Sequence::create({DelayTime::create(0.1), note(1)}));
     },
     {{2, 0}, {12, 0}},
     {{1, 3}, {1, 6}, {1, 9}, {1, 12}}},
    {"a counted repeat of a move and a delay",
     [](auto& note) {
         return Sequence::create(
             {Repeat::create(
                  Sequence::create({MoveBy::create(0.2, {3, 0}), DelayTime::create(0.1)}), 3),
              note(2)});
     },
     {{5, 2.5f}, {6, 3}, {9, 3}, {12, 4.5f}, {26, 9}, {27, 9}, {28, 9}},
     {{2, 27}}},
    {"a repeat of no passes is skipped at once",
     [](auto& note) {
         return Sequence::create({Repeat::create(MoveBy::create(0.3, {9, 0}), 0),
                                  MoveBy::create(0.2, {6, 0}), note(3)});
     },
     {{1, 1}, {5, 5}, {6, 6}, {7, 6}},
     {{3, 6}}},
    {"a repeated move inside a sequence",
     [](auto& note) {
         return Sequence::create({Repeat::create(MoveBy::create(0.1, {1, 0}), 3), note(4),
                                  MoveBy::create(0.2, {6, 0}), note(5)});
     },
     {{8, 2.6667f}, {9, 3}, {10, 4}, {14, 8}, {15, 9}, {16, 9}},
     {{4, 9}, {5, 15}}},
    {"nested sequences and a spawn",
     [](auto& note) {
         return Sequence::create(
             {Sequence::create({MoveBy::create(0.1, {3, 0}), MoveBy::create(0.1, {-3, 0})}),
              Spawn::create({MoveBy::create(0.2, {6, 0}), DelayTime::create(0.3)}), note(6)});
     },
     {{3, 3}, {6, 0}, {12, 6}, {14, 6}, {15, 6}},
     {{6, 15}}},
    {"an eased move repeated forever",
     [](auto&) {
         return RepeatForever::create(EaseCubicInOut::create(MoveTo::create(0.2, {40, 0})));
     },
     {{1, 0.7407f}, {3, 20}, {6, 40}, {9, 40}},
     {}},
    {"pieces of no length",
     [](auto& note) {
         return Sequence::create({MoveBy::create(0, {3, 0}), DelayTime::create(0), note(7),
                                  MoveBy::create(0.1, {3, 0}), note(8)});
     },
     {{1, 4}, {2, 5}, {3, 6}, {4, 6}},
     {{7, 1}, {8, 3}}},
    {"time left over by a part goes to the next",
     [](auto& note) {
         return Sequence::create(
             {MoveBy::create(0.05, {3, 0}), MoveBy::create(0.05, {3, 0}), note(9)});
     },
     {{1, 2}, {2, 4}, {3, 6}, {4, 6}},
     {{9, 3}}},
};

class ActionManagerTrees : public ActionManagerTest,
                           public ::testing::WithParamInterface<TreeCase> {};

TEST_P(ActionManagerTrees, KeepTheirTimingFrameForFrame) {
    const TreeCase& c = GetParam();
    Node* node = Node::create();
    m_scene->addChild(node);
    node->runAction(c.build([this](int id) { return note(id); }));
    int frame = 0;
    for (const Checkpoint& checkpoint : c.checkpoints) {
        tickFrames(checkpoint.frame - frame);
        frame = checkpoint.frame;
        EXPECT_NEAR(node->getPosition().x, checkpoint.x, 1e-3) << "after frame " << frame;
    }
    EXPECT_EQ(m_calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(NestedSequencesAndRepeats, ActionManagerTrees, ::testing::ValuesIn(kTrees),
                         [](const ::testing::TestParamInfo<TreeCase>& param) {
                             return testing_support::caseName(param.param.name);
                         });

// A node that stops all its actions once it is faded below half.
class FadeStopper : public Node {
public:
    static FadeStopper* create() {
        auto* node = new FadeStopper();
        node->init();
        node->autorelease();
        return node;
    }
    void setOpacity(uint8_t opacity) override {
        Node::setOpacity(opacity);
        if (opacity < 128) {
            stopAllActions();
        }
    }

private:
    FadeStopper() = default;
};

// An action stopped from inside a step of the same tick (here from the node's own opacity
// setter) is not stepped again: neither the rest of its sequence nor the node's later actions.
TEST_F(ActionManagerTest, ActionsStoppedByAnIntervalsUpdateAreNotSteppedAgain) {
    FadeStopper* node = FadeStopper::create();
    m_scene->addChild(node);
    node->runAction(RepeatForever::create(
        Sequence::create({FadeTo::create(1, 0), note(1), FadeTo::create(1, 255)})));
    node->runAction(MoveBy::create(2, {60, 0}));
    tickFrames(15);
    EXPECT_EQ(node->getOpacity(), 128);
    EXPECT_FLOAT_EQ(node->getPosition().x, 15);
    tickFrames(1); // 255 * 14 / 30 rounds to 119: the fade stops everything
    EXPECT_EQ(node->getOpacity(), 119);
    EXPECT_FLOAT_EQ(node->getPosition().x, 15) << "the move after the fade is not stepped";
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(director().getActionManager().getNumberOfActions(), 0u);
    tickFrames(30);
    EXPECT_EQ(node->getOpacity(), 119);
    EXPECT_FLOAT_EQ(node->getPosition().x, 15);
    EXPECT_TRUE(m_calls.empty());
}

// Stopping by tag stops the first running action with that tag on that node only; one that
// is already stopped is not found again. Stopping an action by itself stops just that one.
TEST_F(ActionManagerTest, StoppingByTagOrByActionStopsOnlyTheOneAsked) {
    Node* node = Node::create();
    Node* other = Node::create();
    m_scene->addChild(node);
    m_scene->addChild(other);
    const auto tagged = [](Action* action, int tag) {
        action->setTag(tag);
        return action;
    };
    node->runAction(tagged(MoveBy::create(1, {30, 0}), 7));
    node->runAction(tagged(MoveBy::create(1, {0, 30}), 7));
    Action* spin = node->runAction(tagged(RotateBy::create(1, 90), 8));
    other->runAction(tagged(MoveBy::create(1, {30, 0}), 7));
    tickFrames(3);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    tickFrames(3);
    EXPECT_FLOAT_EQ(node->getPosition().x, 3) << "the first move stopped";
    EXPECT_FLOAT_EQ(node->getPosition().y, 6) << "the second one runs on";
    node->stopActionByTag(7);
    node->stopActionByTag(7); // nothing left with that tag
    node->stopAction(spin);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    tickFrames(3);
    EXPECT_EQ(node->getPosition(), Vec2(3, 6));
    EXPECT_FLOAT_EQ(node->getRotation(), 18);
    EXPECT_FLOAT_EQ(other->getPosition().x, 9) << "another node's action with the tag runs on";
    EXPECT_EQ(director().getActionManager().getNumberOfActions(), 1u);
}

} // namespace
} // namespace engine

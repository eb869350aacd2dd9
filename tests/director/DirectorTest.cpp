/*
 * Drives the director tick by tick and checks in which frame scene changes, actions and queued
 * work take effect. A test hands scenes to the director and then calls tickFrames(), which moves
 * the frame count and the actions on. A tick counts as 1/30 s, so a 0.5 s fade takes 15 ticks and
 * swaps the scenes on the eighth, the first one past 0.25 s. Layers report their callbacks to a
 * log in the fixture, and the expected frame numbers follow from this arithmetic.
 */
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/director/TransitionFade.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/engine/EngineTest.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

using Log = std::vector<std::string>;

// A layer that writes each lifecycle step it gets, with the frame it came in.
class LifecycleLayer : public Layer {
public:
    static LifecycleLayer* create(std::string name, Log* log) {
        auto* layer = new LifecycleLayer(std::move(name), log);
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onEnter() override {
        // As in the other overrides, the note comes before the base call, so the entry precedes
        // whatever the base class does in that step.
        note("enter");
        Layer::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("finished");
        Layer::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Layer::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Layer::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Layer::cleanup();
    }

private:
    LifecycleLayer(std::string name, Log* log) : m_name(std::move(name)), m_log(log) {}
    void note(const char* step) {
        // An entry reads like "old:exit@18": the layer's name, the step and the director's frame
        // count at that moment.
        m_log->push_back(m_name + ":" + step + "@" +
                         std::to_string(Director::instance().getFrameCount()));
    }
    std::string m_name;
    // Not owned: the log must outlive every call the layer can still get.
    Log* m_log;
};

class DirectorTest : public test::EngineTest {
protected:
    Scene* screen(const std::string& name) {
        Scene* scene = Scene::create();
        scene->addChild(LifecycleLayer::create(name, &m_log));
        return scene;
    }
    Log m_log;
};

TEST_F(DirectorTest, AFadeRunsTheCallbacksOfBothScenesInOrderAndReleasesTheOldOne) {
    Scene* first = screen("old");
    director().runWithScene(first);
    // A weak pointer, so that the test itself does not keep the old scene alive and can see it go
    // at the end.
    WeakPtr<Scene> old(first);
    tickFrames(10); // frame 10
    director().replaceScene(screen("new"), 0.5);
    EXPECT_EQ(director().getRunningScene(), first) << "the change waits for the next tick";
    tickFrames(15); // frames 11..25: the fade runs from frame 11
    // With no scene before it, the first one enters and finishes at once, in frame 0. The fade's
    // first tick is frame 11, its eighth is frame 18, where one scene exits and the other enters,
    // and its fifteenth is frame 25. The old scene is cleaned up only then, not at the swap.
    EXPECT_EQ(m_log, (Log{"old:enter@0", "old:finished@0", "old:exitStart@11", "old:exit@18",
                          "new:enter@18", "new:finished@25", "old:cleanup@25"}));
    EXPECT_FALSE(director().isInTransition());
    EXPECT_TRUE(old.expired()) << "the old scene is released after the fade";
}

TEST_F(DirectorTest, TheOutgoingSceneKeepsRunningUntilTheMidpoint) {
    Scene* first = screen("old");
    director().runWithScene(first);
    int oldTicks = 0;
    // Repeating an instant call runs it once a tick, so the counter tells how many ticks the old
    // scene was given.
    first->runAction(RepeatForever::create(CallFunc::create([&oldTicks] { ++oldTicks; })));
    director().replaceScene(screen("new"), 0.5);
    tickFrames(7);
    EXPECT_EQ(oldTicks, 7);
    EXPECT_EQ(director().getRunningScene(), first);
    // After 7 ticks 0.233 s of the 0.25 s to the midpoint have passed, so a veil that darkens
    // evenly stands at about 0.93.
    EXPECT_GT(director().getTransition()->veilOpacity(), 0.9f);
    tickFrames(1);
    EXPECT_EQ(oldTicks, 7) << "the old scene stops at the midpoint";
    EXPECT_NE(director().getRunningScene(), first);
    // 7 + 1 + 7 ticks make up the 15 of the whole fade.
    tickFrames(7);
    EXPECT_FALSE(director().isInTransition());
}

// A layer that runs `intro` when its transition has finished, as the game's screens do.
class IntroLayer : public Layer {
public:
    static IntroLayer* create(std::function<void(Node*)> intro) {
        auto* layer = new IntroLayer(std::move(intro));
        layer->init();
        layer->autorelease();
        return layer;
    }
    void onEnterTransitionDidFinish() override {
        // The base class goes first, so the intro starts on a layer that has already handled the
        // end of its transition, but still inside the tick that ended it.
        Layer::onEnterTransitionDidFinish();
        m_intro(this);
    }

private:
    explicit IntroLayer(std::function<void(Node*)> intro) : m_intro(std::move(intro)) {}
    std::function<void(Node*)> m_intro;
};

// Where an action is run from.
enum class RunFrom { BetweenTicks, QueuedWork, TransitionFinish };

class DirectorActionStart : public DirectorTest, public ::testing::WithParamInterface<RunFrom> {};

// Wherever it is run from, between ticks or in the middle of one (the queued work, a
// transition's finish), an action starts counting at the tick after it is run: a 1 s delay
// run in frame N ends in frame N + 30.
TEST_P(DirectorActionStart, AnActionRunDuringATickStartsCountingAtTheNextTick) {
    // Both stay 0 if the action is never run or never ends, and the check that runAt is above 0
    // catches the first case.
    uint64_t runAt = 0;
    uint64_t firedAt = 0;
    // The callbacks write to locals of the test by reference, so they have to fire before it
    // returns; the 60 ticks further down leave room for that.
    const auto runDelay = [&runAt, &firedAt](Node* node) {
        runAt = Director::instance().getFrameCount();
        node->runAction(Sequence::create({DelayTime::create(1), CallFunc::create([&firedAt] {
                                              firedAt = Director::instance().getFrameCount();
                                          })}));
    };
    Scene* scene = screen("first");
    director().runWithScene(scene);
    tickFrames(3);
    // After three ticks the cases give different start frames. Between ticks the action is run in
    // frame 3 and ends in 33; queued work runs in frame 4 and its action ends in 34; the fade
    // covers frames 4 to 18, so the intro is run in 18 and its action ends in 48. The 60 ticks
    // reach frame 63, past them all.
    switch (GetParam()) {
    case RunFrom::BetweenTicks:
        runDelay(scene);
        break;
    case RunFrom::QueuedWork:
        Director::instance().performInMainThread([&runDelay, scene] { runDelay(scene); });
        break;
    case RunFrom::TransitionFinish: {
        Scene* next = Scene::create();
        next->addChild(IntroLayer::create(runDelay));
        Director::instance().replaceScene(next, 0.5);
        break;
    }
    }
    tickFrames(60);
    EXPECT_GT(runAt, 0u);
    EXPECT_EQ(firedAt, runAt + 30);
}

// The last argument names each case in the test's output, where googletest would otherwise number
// them. Such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Anywhere, DirectorActionStart,
                         ::testing::Values(RunFrom::BetweenTicks, RunFrom::QueuedWork,
                                           RunFrom::TransitionFinish),
                         [](const ::testing::TestParamInfo<RunFrom>& param) {
                             switch (param.param) {
                             case RunFrom::BetweenTicks:
                                 return std::string("BetweenTicks");
                             case RunFrom::QueuedWork:
                                 return std::string("QueuedWork");
                             case RunFrom::TransitionFinish:
                                 return std::string("TransitionFinish");
                             }
                             return std::string();
                         });

TEST_F(DirectorTest, TheTraceNamesEachScreenAsItEnters) {
    director().runWithScene(screen("a"));
    director().replaceScene(screen("b"), 0.5);
    tickFrames(20);
    const auto scenes = m_trace.ofKind("scene");
    ASSERT_EQ(scenes.size(), 2u);
    // The trace gives the class of the layer in the scene, not the "a" or "b" passed to screen().
    EXPECT_EQ(scenes[0].field("name").asString(), "LifecycleLayer");
    // The fade begins in frame 1, so the second screen enters at its midpoint, frame 8.
    EXPECT_EQ(scenes[1].frame, 8u);
}

TEST_F(DirectorTest, AStoppedFrameLoopAdvancesNothing) {
    director().runWithScene(screen("a"));
    int calls = 0;
    director().getRunningScene()->runAction(
        Sequence::create({DelayTime::create(0.1), CallFunc::create([&calls] { ++calls; })}));
    director().stopAnimation();
    tickFrames(30);
    EXPECT_EQ(calls, 0);
    // Ticks asked for while the loop is stopped do not even count as frames, so the delay has not
    // begun to run down.
    EXPECT_EQ(director().getFrameCount(), 0u);
    director().startAnimation();
    // 0.1 s is three ticks of 1/30 s, so the call comes on the last of them.
    tickFrames(3);
    EXPECT_EQ(calls, 1);
}

TEST_F(DirectorTest, WorkPostedFromAnotherThreadRunsAtTheStartOfTheNextTick) {
    std::vector<uint64_t> frames;
    std::thread worker([&frames] {
        Director::instance().performInMainThread(
            [&frames] { frames.push_back(Director::instance().getFrameCount()); });
    });
    worker.join();
    // The join guarantees that the work has been posted, so an empty list means it was queued and
    // not run on the worker.
    EXPECT_TRUE(frames.empty());
    // Starts as true so that the check below passes only if the thread really wrote false.
    bool workerIsMain = true;
    std::thread([&workerIsMain] { workerIsMain = Director::instance().isMainThread(); }).join();
    EXPECT_FALSE(workerIsMain);
    EXPECT_TRUE(director().isMainThread());
    tickFrames(1);
    // The frame count has already moved to 1 when the queued work runs.
    EXPECT_EQ(frames, (std::vector<uint64_t>{1}));
}

struct ViewCase {
    Size frame;
    Vec2 view;
    Vec2 design;
};

TEST_F(DirectorTest, ExactFitStretchesTheDesignAreaOverAnyFrame) {
    // View points count down from the top left, design points up from the bottom left of a 960 by
    // 640 area, and each axis is scaled on its own. In a 1920 by 1080 frame (480, 270) gives x =
    // 480 / 2 = 240 and y = 640 - 270 * 640 / 1080 = 480.
    const std::vector<ViewCase> cases = {
        {{1920, 1080}, {0, 0}, {0, 640}},          {{1920, 1080}, {1920, 1080}, {960, 0}},
        {{1920, 1080}, {960, 540}, {480, 320}},    {{1920, 1080}, {480, 270}, {240, 480}},
        {{960, 640}, {33, 44.55f}, {33, 595.45f}}, {{800, 1280}, {400, 640}, {480, 320}},
    };
    for (const ViewCase& c : cases) {
        director().getOpenGLView()->setFrameSize(c.frame);
        const Vec2 gl = director().convertToGL(c.view);
        EXPECT_NEAR(gl.x, c.design.x, 1e-3) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(gl.y, c.design.y, 1e-3) << c.frame.width << "x" << c.frame.height;
        // Converting back must return the starting point, which also holds when the two axes are
        // scaled differently, as in the 800 by 1280 frame.
        const Vec2 back = director().convertToUI(gl);
        EXPECT_NEAR(back.x, c.view.x, 1e-3);
        EXPECT_NEAR(back.y, c.view.y, 1e-3);
        EXPECT_EQ(director().getVisibleSize(), Size(960, 640));
    }
}

} // namespace
} // namespace engine

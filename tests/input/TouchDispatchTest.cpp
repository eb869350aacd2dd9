/*
 * Feeds touches and keys to the director and checks which listeners hear them and in what order:
 * by place in the scene, by priority, by claim, during a fade, and after the tree or the listeners
 * change. A test describes each listener with a Probe, listen() turns it into a real listener, and
 * the handlers write into one shared log that the test compares whole, so both a missing call and
 * an extra one fail. The handlers hold references to their probes, so a probe has to outlive the
 * last event its listener can get. Scene changes need ticked frames to take effect, and the tests
 * that count listeners drain the release pool first.
 */
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/engine/EngineTest.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// A screen layer and an overlay layer above it, each with a one-by-one listener that logs
// what it receives and claims as told.
class TouchDispatch : public test::EngineTest {
protected:
    // The two flags take effect at different times. The began handler reads claims on each call,
    // so a test can change it between touches; listen() reads swallows once, and a later change
    // does nothing. The order of the fields matters to the brace initialisers: {"overlay", true,
    // false} claims without swallowing.
    struct Probe {
        std::string name;
        bool claims = false;
        bool swallows = true;
        EventListenerTouchOneByOne* listener = nullptr;
    };

    // The overlay is a child of the screen, not its sibling, so it comes before the screen in
    // dispatch because a child lies above its parent; its z of 30 ranks it among the screen's
    // children only.
    void SetUp() override {
        EngineTest::SetUp();
        m_scene = Scene::create();
        m_screen = Layer::create();
        m_overlay = Layer::create();
        m_scene->addChild(m_screen, 0);
        m_screen->addChild(m_overlay, 30);
        director().runWithScene(m_scene);
    }

    // Returns the listener so that a test can replace a handler or register it in another way. A
    // replaced onTouchBegan no longer logs or reads claims by itself, so the new one has to do
    // what the test needs of both.
    EventListenerTouchOneByOne* listen(Probe& probe, Node* node) {
        auto* listener = EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(probe.swallows);
        listener->onTouchBegan = [this, &probe](Touch*, Event*) {
            m_log.push_back(probe.name + ":began");
            return probe.claims;
        };
        listener->onTouchMoved = [this, &probe](Touch*, Event*) {
            m_log.push_back(probe.name + ":moved");
        };
        listener->onTouchEnded = [this, &probe](Touch*, Event*) {
            m_log.push_back(probe.name + ":ended");
        };
        listener->onTouchCancelled = [this, &probe](Touch*, Event*) {
            m_log.push_back(probe.name + ":cancelled");
        };
        // Without a node the listener is made but not registered: the caller gives it a fixed
        // priority, or a node later on.
        if (node) {
            director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        }
        probe.listener = listener;
        return listener;
    }

    // One whole touch, over by the time this returns, so the same id can be used again at once.
    void touch(int id = 1) {
        director().handleTouchBegan(id, {100, 100});
        director().handleTouchMoved(id, {110, 100});
        director().handleTouchEnded(id, {110, 100});
    }

    Scene* m_scene = nullptr;
    Layer* m_screen = nullptr;
    Layer* m_overlay = nullptr;
    // Shared by all the probes, so that it shows the order between listeners as well as what each
    // one got.
    std::vector<std::string> m_log;
};

using Log = std::vector<std::string>;

// The overlay answers false to began and so hears no more of this touch; the screen answers true
// and gets the rest.
TEST_F(TouchDispatch, TheOverlaySeesATouchFirstAndAnUnclaimedTouchGoesOnBelow) {
    Probe screen{"screen", true};
    Probe overlay{"overlay", false};
    listen(screen, m_screen);
    listen(overlay, m_overlay);
    touch();
    EXPECT_EQ(m_log, (Log{"overlay:began", "screen:began", "screen:moved", "screen:ended"}));
}

// The screen would claim too, but it is never asked: without a began it gets no move and no end
// either.
TEST_F(TouchDispatch, ASwallowingClaimHidesTheTouchFromListenersBelow) {
    Probe screen{"screen", true};
    Probe overlay{"overlay", true, true};
    listen(screen, m_screen);
    listen(overlay, m_overlay);
    touch();
    EXPECT_EQ(m_log, (Log{"overlay:began", "overlay:moved", "overlay:ended"}));
}

// The log alternates because each event goes to both claimants, overlay first, before the next
// event is sent.
TEST_F(TouchDispatch, ANonSwallowingClaimSharesTheTouch) {
    Probe screen{"screen", true};
    Probe overlay{"overlay", true, false};
    listen(screen, m_screen);
    listen(overlay, m_overlay);
    touch();
    EXPECT_EQ(m_log, (Log{"overlay:began", "screen:began", "overlay:moved", "screen:moved",
                          "overlay:ended", "screen:ended"}));
}

// No probe claims here, so one began passes through all four listeners and the log is the complete
// order.
TEST_F(TouchDispatch, GlobalZOrderAndFixedPrioritiesDecideTheOrder) {
    Probe screen{"screen"}, overlay{"overlay"}, early{"early"}, late{"late"};
    listen(screen, m_screen);
    listen(overlay, m_overlay);
    // Priority 3 comes after the listeners placed by the scene graph and -1 before them, whichever
    // was registered first.
    director().getEventDispatcher().addEventListenerWithFixedPriority(listen(late, nullptr), 3);
    director().getEventDispatcher().addEventListenerWithFixedPriority(listen(early, nullptr), -1);
    m_screen->setGlobalZOrder(10); // the screen now draws over the overlay
    director().handleTouchBegan(1, {5, 5});
    EXPECT_EQ(m_log, (Log{"early:began", "screen:began", "overlay:began", "late:began"}));
}

TEST_F(TouchDispatch, RemovingEveryListenerInsideBeganIsSafeAndEndsTheDispatch) {
    Probe screen{"screen", true};
    Probe overlay{"overlay", false};
    listen(screen, m_screen);
    // This handler removes its own listener while it is running, and the screen's before its turn
    // comes. Its true is no claim any more: the move and the end that touch() sends next reach
    // nobody.
    listen(overlay, m_overlay)->onTouchBegan = [this](Touch*, Event*) {
        m_log.push_back("overlay:began");
        director().getEventDispatcher().removeAllEventListeners();
        return true;
    };
    touch();
    // Lets go of whatever was left for the pool to release before the listeners are counted.
    ReleasePool::instance().drain();
    EXPECT_EQ(m_log, (Log{"overlay:began"}));
    EXPECT_EQ(director().getEventDispatcher().getListenerCount(), 0u);
}

// The listener is registered on a layer whose scene is never run, so even a probe that would claim
// hears nothing.
TEST_F(TouchDispatch, ListenersOfAStoppedOrAbsentSceneGetNothing) {
    Probe screen{"screen", true};
    RefPtr<Scene> other(Scene::create());
    RefPtr<Layer> offStage(Layer::create());
    other->addChild(offStage.get());
    listen(screen, offStage.get());
    touch();
    EXPECT_TRUE(m_log.empty());
}

TEST_F(TouchDispatch, MovesAndEndsGoOnlyToTheClaimingListenerOfThatTouch) {
    Probe screen{"screen", false};
    listen(screen, m_screen);
    touch(1);
    // The registered listener sees this at once, since its handler reads the probe by reference.
    // Touch 1 was declined and stays so; touch 2 is claimed, and of the three later events only
    // its cancel is delivered.
    screen.claims = true;
    director().handleTouchBegan(2, {1, 1});
    director().handleTouchMoved(1, {2, 2}); // touch 1 was never claimed
    director().handleTouchCancelled(2, {1, 1});
    director().handleTouchMoved(2, {3, 3}); // touch 2 is over
    EXPECT_EQ(m_log, (Log{"screen:began", "screen:began", "screen:cancelled"}));
}

TEST_F(TouchDispatch, TouchesAndKeysDuringAFadeAreIgnored) {
    Probe next{"next", true};
    Scene* incoming = Scene::create();
    Layer* layer = Layer::create();
    incoming->addChild(layer);
    listen(next, layer);
    int keys = 0;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyReleased = [&keys](KeyCode, Event*) { ++keys; };
    // With a fixed priority the listener hangs on no node, so its silence during the fade cannot
    // come from a scene that is not running yet.
    director().getEventDispatcher().addEventListenerWithFixedPriority(keyboard, 3);

    director().replaceScene(incoming, 0.5);
    tickFrames(1);
    ASSERT_TRUE(director().isInTransition());
    // Input is sent after each of the first 13 ticks of the fade. The loop ends on the 14th, and
    // after the 15th the half second must be over.
    for (int frame = 0; frame < 13; ++frame) {
        touch();
        director().handleKey(KeyCode::KEY_BACK, false);
        tickFrames(1);
    }
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(keys, 0);
    tickFrames(1);
    ASSERT_FALSE(director().isInTransition());
    // The same input as in the loop, now delivered: it was the fade that held it back, not the way
    // the listeners were set up.
    touch();
    director().handleKey(KeyCode::KEY_BACK, false);
    EXPECT_EQ(m_log, (Log{"next:began", "next:moved", "next:ended"}));
    EXPECT_EQ(keys, 1);
}

// A finger down before a fade and lifted (or taken away) during it is not left behind as one
// still down: its end is ignored like any input of the fade, but the touch is over.
TEST_F(TouchDispatch, ATouchThatEndsDuringAFadeIsOverThoughItsEndIsIgnored) {
    Probe screen{"screen", true};
    listen(screen, m_screen);
    director().handleTouchBegan(1, {100, 100});
    director().handleTouchBegan(2, {200, 100});
    ASSERT_EQ(director().getActiveTouchCount(), 2u);

    Scene* incoming = Scene::create();
    incoming->addChild(Layer::create());
    director().replaceScene(incoming, 0.5);
    tickFrames(1);
    ASSERT_TRUE(director().isInTransition());
    director().handleTouchEnded(1, {100, 100});
    director().handleTouchCancelled(2, {200, 100});
    // A move that comes after the end must not bring the touch back into the count.
    director().handleTouchMoved(1, {120, 100});
    EXPECT_EQ(director().getActiveTouchCount(), 0u);
    EXPECT_EQ(m_log, (Log{"screen:began", "screen:began"})) << "nothing of the fade delivered";

    tickFrames(15);
    ASSERT_FALSE(director().isInTransition());
    director().handleTouchMoved(1, {130, 100}); // the touch is over: no move of it goes on
    EXPECT_EQ(director().getActiveTouchCount(), 0u);
}

TEST_F(TouchDispatch, TouchesArriveInViewPixelsAndAreDeliveredInDesignPoints) {
    director().getOpenGLView()->setFrameSize({1920, 1080});
    Vec2 seen;
    Probe screen{"screen", true};
    listen(screen, m_screen)->onTouchBegan = [&seen](Touch* t, Event*) {
        seen = t->getLocation();
        return true;
    };
    // The centre of the view has to come out as the centre of the design area. Halving both
    // numbers would not do: 960 gives 480, but 540 would give 270, not 320.
    director().handleTouchBegan(1, {960, 540});
    EXPECT_FLOAT_EQ(seen.x, 480);
    EXPECT_FLOAT_EQ(seen.y, 320);
    // The trace carries the design point too, not the view pixel.
    const auto touches = m_trace.ofKind("touch");
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].field("phase").asString(), "began");
    EXPECT_DOUBLE_EQ(touches[0].field("y").asDouble(), 320);
}

TEST_F(TouchDispatch, KeysGoToKeyboardListenersAndAreTracedByName) {
    std::vector<KeyCode> released;
    auto* keyboard = EventListenerKeyboard::create();
    keyboard->onKeyReleased = [&released](KeyCode code, Event*) { released.push_back(code); };
    director().getEventDispatcher().addEventListenerWithFixedPriority(keyboard, 3);
    // The press leaves no mark in either list: four calls give three releases and three traced
    // names.
    director().handleKey(KeyCode::KEY_BACK, true);
    director().handleKey(KeyCode::KEY_BACK, false);
    director().handleKey(KeyCode::KEY_BACKSPACE, false);
    director().handleKey(KeyCode::KEY_Q, false);
    EXPECT_EQ(released,
              (std::vector<KeyCode>{KeyCode::KEY_BACK, KeyCode::KEY_BACKSPACE, KeyCode::KEY_Q}));
    std::vector<std::string> names;
    for (const TraceEvent& e : m_trace.ofKind("key")) {
        names.push_back(e.field("code").asString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"back", "backspace", "q"}));
    // A second name for the key that is traced as "back". An unknown name gives no key at all.
    EXPECT_EQ(keyFromName("escape"), KeyCode::KEY_BACK);
    EXPECT_EQ(keyFromName("7"), KeyCode::KEY_7);
    EXPECT_EQ(keyFromName("nonsense"), std::nullopt);
}

TEST_F(TouchDispatch, AListenerOfADestroyedNodeIsGone) {
    Probe screen{"screen", true};
    {
        RefPtr<Layer> temporary(Layer::create());
        m_scene->addChild(temporary.get());
        listen(screen, temporary.get());
        temporary->removeFromParent();
    }
    // The block above has dropped the test's own hold on the layer; the drain lets go of what the
    // pool still has, so that the layer is destroyed before the count.
    ReleasePool::instance().drain();
    EXPECT_EQ(director().getEventDispatcher().getListenerCount(), 0u);
    touch();
    EXPECT_TRUE(m_log.empty());
}

// The order of one touch is kept for the next only while nothing it depends on changes: each
// change below between two touches must show in the second one's order. Two sibling layers
// under the screen, "low" (z 1) and "high" (z 2), and a "spare" one off the stage, none of them
// claiming.
TEST_F(TouchDispatch, EveryChangeOfTheTreeOrTheListenersShowsInTheNextTouch) {
    struct Layers {
        Layer* low;
        Layer* high;
        Layer* spare;
    };
    // One change to make between two touches, and the whole log expected of the second.
    struct Change {
        const char* what;
        std::function<void(const Layers&)> apply;
        Log second;
    };
    // Declared outside the loop because the last change captures it and listens with it a second
    // time, on "low". That new listener comes after the one "low" already has.
    Probe spareProbe{"spare"};
    const std::vector<Change> changes = {
        {"a local z change",
         [](const Layers& l) { l.low->setLocalZOrder(3); },
         {"overlay:began", "low:began", "high:began"}},
        {"a global z change",
         [](const Layers& l) { l.low->setGlobalZOrder(1); },
         {"low:began", "overlay:began", "high:began"}},
        {"a move below another parent",
         [this](const Layers& l) {
             // "low" keeps its listener through the removal, and the loop's RefPtr keeps the layer
             // while it has no parent. As a child of the overlay it then lies above it and hears
             // the touch first.
             l.low->removeFromParentAndCleanup(false);
             m_overlay->addChild(l.low, 5);
         },
         {"low:began", "overlay:began", "high:began"}},
        {"a listening node added",
         [this](const Layers& l) { m_screen->addChild(l.spare, 40); },
         {"spare:began", "overlay:began", "high:began", "low:began"}},
        {"a listening node removed",
         [](const Layers& l) { l.low->removeFromParentAndCleanup(false); },
         {"overlay:began", "high:began"}},
        {"a listener removed",
         [](const Layers& l) {
             director().getEventDispatcher().removeEventListenersForTarget(l.high);
         },
         {"overlay:began", "low:began"}},
        {"a listener added",
         [&](const Layers& l) { listen(spareProbe, l.low); },
         {"overlay:began", "high:began", "low:began", "spare:began"}},
    };
    for (const Change& change : changes) {
        RefPtr<Layer> low(Layer::create());
        RefPtr<Layer> high(Layer::create());
        RefPtr<Layer> spare(Layer::create());
        m_screen->addChild(low.get(), 1);
        m_screen->addChild(high.get(), 2);
        Probe lowProbe{"low"}, highProbe{"high"}, overlayProbe{"overlay"};
        listen(overlayProbe, m_overlay);
        listen(lowProbe, low.get());
        listen(highProbe, high.get());
        listen(spareProbe, spare.get()); // off the stage: nothing until it is added
        m_log.clear();
        // This first touch settles an order that the change then has to upset; without it, an
        // order wrongly kept from before would not show.
        director().handleTouchBegan(1, {5, 5});
        EXPECT_EQ(m_log, (Log{"overlay:began", "high:began", "low:began"})) << change.what;
        m_log.clear();
        change.apply({low.get(), high.get(), spare.get()});
        director().handleTouchBegan(2, {5, 5});
        EXPECT_EQ(m_log, change.second) << change.what;
        // The listeners go before the round ends, because their handlers refer to probes that end
        // with it.
        director().getEventDispatcher().removeAllEventListeners();
        // Also called on layers without a parent, such as "spare" in the rounds that never put it
        // on the stage.
        for (Layer* layer : {low.get(), high.get(), spare.get()}) {
            layer->removeFromParent();
        }
    }
}

// Changes made by a handler in the middle of a dispatch: that touch goes on with the order it
// began with, less the listeners gone; the next one has the new order.
TEST_F(TouchDispatch, AHandlersChangesShowFromTheNextTouchOn) {
    Probe screen{"screen"}, overlay{"overlay"}, added{"added"};
    RefPtr<Layer> top(Layer::create());
    // Made now but registered only by the handler below, in the middle of the first touch.
    listen(added, nullptr);
    listen(screen, m_screen);
    listen(overlay, m_overlay)->onTouchBegan = [&](Touch*, Event*) {
        m_log.push_back("overlay:began");
        // Only the first touch adds the layer; by the second it has a parent.
        if (!top->getParent()) {
            m_scene->addChild(top.get(), 50);
            director().getEventDispatcher().addEventListenerWithSceneGraphPriority(added.listener,
                                                                                   top.get());
        }
        return false;
    };
    director().handleTouchBegan(1, {5, 5});
    EXPECT_EQ(m_log, (Log{"overlay:began", "screen:began"}));
    m_log.clear();
    director().handleTouchBegan(2, {5, 5});
    EXPECT_EQ(m_log, (Log{"added:began", "overlay:began", "screen:began"}));
}

// An overlay put up while a finger is down: the finger's moves and its end still go to the
// listener that claimed it; the next finger meets the overlay first.
TEST_F(TouchDispatch, AnOverlayAddedWhileAFingerIsDownTakesTheNextFinger) {
    Probe screen{"screen", true}, dialog{"dialog", true};
    listen(screen, m_screen);
    director().handleTouchBegan(1, {5, 5});
    RefPtr<Layer> overlay(Layer::create());
    m_scene->addChild(overlay.get(), 100);
    listen(dialog, overlay.get());
    director().handleTouchMoved(1, {6, 6});
    director().handleTouchEnded(1, {6, 6});
    // The dialog claims and, by the probe's default, swallows, so the screen gets no second began.
    director().handleTouchBegan(2, {5, 5});
    EXPECT_EQ(m_log, (Log{"screen:began", "screen:moved", "screen:ended", "dialog:began"}));
}

// A new scene's listeners, and only its, take the touches once it runs.
TEST_F(TouchDispatch, ASceneChangeHandsTheTouchesToTheNewScene) {
    Probe screen{"screen"}, next{"next"};
    listen(screen, m_screen);
    director().handleTouchBegan(1, {5, 5});
    RefPtr<Scene> other(Scene::create());
    RefPtr<Layer> layer(Layer::create());
    other->addChild(layer.get());
    listen(next, layer.get());
    director().replaceScene(other.get());
    // A change without a fade still needs frames before the new scene runs; the assertion makes
    // sure of it before the next touch.
    tickFrames(2);
    ASSERT_EQ(director().getRunningScene(), other.get());
    director().handleTouchBegan(2, {5, 5});
    // The screen's listener was not removed by the test, yet it is silent once its scene has
    // stopped running.
    EXPECT_EQ(m_log, (Log{"screen:began", "next:began"}));
}

} // namespace
} // namespace engine

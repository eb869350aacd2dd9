// What the monkey checks between inputs: listeners only on scenes still in play, the stored
// settings open, no finger left down. Each fault is made on a small scene and must be named.

#include "host/InvariantChecker.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "support/engine/EngineTest.h"
#include "support/engine/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace host::test {
namespace {

using testing::HasSubstr;

class InvariantCheckerTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(engine::SettingsStore::instance().open(m_data.path()));
        m_scene = screen("first");
        director().runWithScene(m_scene);
    }
    void TearDown() override {
        engine::SettingsStore::instance().close();
        EngineTest::TearDown();
    }

    // A scene with a layer named `name` holding a button named "button".
    static engine::Scene* screen(const std::string& name) {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        layer->setName(name);
        scene->addChild(layer);
        engine::Node* button = engine::Node::create();
        button->setName("button");
        layer->addChild(button);
        return scene;
    }
    static engine::Node* button(engine::Scene* scene) {
        return scene->getChildren().front()->getChildByName("button");
    }
    static engine::EventListenerTouchOneByOne* listenOn(engine::Node* node) {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
        return listener;
    }

    testing_support::TempDir m_data;
    engine::Scene* m_scene = nullptr;
};

TEST_F(InvariantCheckerTest, ListenersOfTheRunningAWaitingAndAFadingSceneAreInPlay) {
    listenOn(button(m_scene));
    EXPECT_EQ(InvariantChecker::listenersOnLiveScenes(), "");

    // Built and asked for, not started yet: its listeners wait with it.
    engine::Scene* next = screen("second");
    listenOn(button(next));
    director().replaceScene(next, 0.5);
    EXPECT_EQ(InvariantChecker::listenersOnLiveScenes(), "");
    // Both scenes of the fade, before and after its midpoint.
    for (int frame = 0; frame < 15; ++frame) {
        tickFrames(1);
        EXPECT_EQ(InvariantChecker::listenersOnLiveScenes(), "") << "frame " << frame;
    }
    EXPECT_FALSE(director().isInTransition());
}

TEST_F(InvariantCheckerTest, AListenerLeftOnANodeRemovedFromItsSceneIsNamed) {
    const engine::RefPtr<engine::Node> kept(button(m_scene)); // outlives its removal
    listenOn(kept.get());
    kept->removeFromParent();
    EXPECT_THAT(InvariantChecker::listenersOnLiveScenes(),
                HasSubstr("the touch listener of button is still registered, but the node is "
                          "in no scene's tree"));
}

TEST_F(InvariantCheckerTest, AListenerOnASceneThatWasReplacedButKeptAliveIsNamed) {
    const engine::RefPtr<engine::Scene> leaked(m_scene);
    listenOn(button(m_scene));
    director().replaceScene(screen("second"));
    tickFrames(1);
    EXPECT_THAT(InvariantChecker::listenersOnLiveScenes(),
                HasSubstr("the touch listener of Layer/first/button is still registered, but "
                          "its scene is no longer in play"));
}

TEST_F(InvariantCheckerTest, TheStoreMustBeOpenOnItsFile) {
    EXPECT_EQ(InvariantChecker::storeOpen(), "");
    engine::SettingsStore::instance().close();
    EXPECT_THAT(InvariantChecker::storeOpen(), HasSubstr("stored settings open: the store has no"));
}

TEST_F(InvariantCheckerTest, ATouchThatNeverEndedIsAStuckFinger) {
    listenOn(button(m_scene));
    director().handleTouchBegan(3, {10, 10});
    EXPECT_THAT(InvariantChecker::noStuckFinger(), HasSubstr("the director still tracks 1 touch"));
    EXPECT_EQ(InvariantChecker::checkAll(false), "") << "not checked while a finger is down";
    director().handleTouchEnded(3, {10, 10});
    EXPECT_EQ(InvariantChecker::noStuckFinger(), "");
}

// A listener that is not tied to a scene outlives a scene change; the end of a touch it claimed
// that comes during the fade is ignored, so its claim is never given back.
TEST_F(InvariantCheckerTest, AClaimThatOutlivedItsTouchIsAStuckFinger) {
    auto* overlay = engine::EventListenerTouchOneByOne::create();
    overlay->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    director().getEventDispatcher().addEventListenerWithFixedPriority(overlay, 5);
    director().handleTouchBegan(1, {10, 10});
    director().replaceScene(screen("second"), 0.5);
    tickFrames(1);
    director().handleTouchEnded(1, {10, 10});
    EXPECT_THAT(InvariantChecker::noStuckFinger(),
                HasSubstr("the touch listener of fixed priority 5 still holds a claim"));
}

} // namespace
} // namespace host::test

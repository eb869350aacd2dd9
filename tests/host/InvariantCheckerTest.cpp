// What the monkey checks between inputs: listeners only on scenes still in play, the stored
// settings open, no finger left down, an exit dialog on screen whenever the scene's touches are
// held off, and home ending on the main menu. Each fault is made on a small scene, or on the
// game's own scenes, and must be named.

#include "host/monkey/InvariantChecker.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "game/scenes/front/MainMenu.h"
#include "game/scenes/play/GamePlaySceneFour.h"
#include "game/scenes/play/GamePlaySceneThree.h"
#include "support/engine/EngineTest.h"
#include "support/engine/TempDir.h"
#include "support/game/GameTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace host::test {
namespace {

using testing::HasSubstr;

engine::Director& director() {
    return engine::Director::instance();
}

// A scene with a layer named `name` holding a button named "button".
engine::Scene* screen(const std::string& name) {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    layer->setName(name);
    scene->addChild(layer);
    engine::Node* button = engine::Node::create();
    button->setName("button");
    layer->addChild(button);
    return scene;
}
engine::Node* button(engine::Scene* scene) {
    return scene->getChildren().front()->getChildByName("button");
}
engine::EventListenerTouchOneByOne* listenOn(engine::Node* node) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    return listener;
}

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

// checkAll reads the store again only once it has changed: a close and an open are changes too.
TEST_F(InvariantCheckerTest, AStoreClosedAndOpenedAgainIsSeenByTheNextCheck) {
    InvariantChecker checker;
    ASSERT_EQ(checker.checkAll(true), "");
    engine::SettingsStore::instance().close();
    EXPECT_THAT(checker.checkAll(true), HasSubstr("stored settings open: the store has no file"));
    ASSERT_TRUE(engine::SettingsStore::instance().open(m_data.path()));
    EXPECT_EQ(checker.checkAll(true), "");
}

TEST_F(InvariantCheckerTest, ATouchThatNeverEndedIsAStuckFinger) {
    listenOn(button(m_scene));
    director().handleTouchBegan(3, {10, 10});
    EXPECT_THAT(InvariantChecker::noStuckFinger(), HasSubstr("the director still tracks 1 touch"));
    EXPECT_EQ(InvariantChecker().checkAll(false), "") << "not checked while a finger is down";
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

// checkAll leaves out the walks of every listener while nothing they read has changed: a fault
// made after a check that found none must still be named by the next, whatever it changed.
struct FaultAfterACleanCheck {
    const char* name;
    // Runs before the clean check: what the fault needs in place (kept alive by `keep`).
    void (*prepare)(engine::Scene* running, std::vector<engine::RefPtr<engine::Ref>>& keep);
    void (*fault)(engine::Scene* running, std::vector<engine::RefPtr<engine::Ref>>& keep);
    const char* named;
};

class InvariantsAfterACleanCheck : public InvariantCheckerTest,
                                   public ::testing::WithParamInterface<FaultAfterACleanCheck> {};

TEST_P(InvariantsAfterACleanCheck, TheNextCheckNamesTheFault) {
    const FaultAfterACleanCheck& c = GetParam();
    std::vector<engine::RefPtr<engine::Ref>> keep;
    InvariantChecker checker;
    c.prepare(m_scene, keep);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(checker.checkAll(true), "") << "before the fault, frame " << frame;
        tickFrames(1);
    }
    c.fault(m_scene, keep);
    EXPECT_THAT(checker.checkAll(true), HasSubstr(c.named));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, InvariantsAfterACleanCheck,
    ::testing::Values(
        // The tree changes: a listening node is taken out of its scene.
        FaultAfterACleanCheck{
            "NodeRemoved",
            [](engine::Scene* running, std::vector<engine::RefPtr<engine::Ref>>& keep) {
                keep.emplace_back(button(running));
                listenOn(button(running));
            },
            [](engine::Scene*, std::vector<engine::RefPtr<engine::Ref>>& keep) {
                static_cast<engine::Node*>(keep.front().get())->removeFromParent();
            },
            "the touch listener of button is still registered, but the node is in no scene's "
            "tree"},
        // A listener is added, on a node in no tree (nothing else changes).
        FaultAfterACleanCheck{
            "ListenerOnADetachedNode",
            [](engine::Scene*, std::vector<engine::RefPtr<engine::Ref>>& keep) {
                engine::Node* loose = engine::Node::create();
                loose->setName("loose");
                keep.emplace_back(loose);
            },
            [](engine::Scene*, std::vector<engine::RefPtr<engine::Ref>>& keep) {
                listenOn(static_cast<engine::Node*>(keep.front().get()));
            },
            "the touch listener of loose is still registered, but the node is in no scene's "
            "tree"},
        // The scenes in play change: the listening scene is replaced but kept alive.
        FaultAfterACleanCheck{
            "SceneReplaced",
            [](engine::Scene* running, std::vector<engine::RefPtr<engine::Ref>>& keep) {
                keep.emplace_back(running);
                listenOn(button(running));
            },
            [](engine::Scene*, std::vector<engine::RefPtr<engine::Ref>>&) {
                director().replaceScene(screen("second"));
                director().tick(1.0 / 30);
            },
            "its scene is no longer in play"},
        // A claim is made whose touch's end never reaches it (it ends during a fade).
        FaultAfterACleanCheck{
            "ClaimOutlivedItsTouch",
            [](engine::Scene*, std::vector<engine::RefPtr<engine::Ref>>&) {
                auto* overlay = engine::EventListenerTouchOneByOne::create();
                overlay->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
                director().getEventDispatcher().addEventListenerWithFixedPriority(overlay, 5);
            },
            [](engine::Scene*, std::vector<engine::RefPtr<engine::Ref>>&) {
                director().handleTouchBegan(1, {10, 10});
                director().replaceScene(screen("second"), 0.5);
                director().tick(1.0 / 30);
                director().handleTouchEnded(1, {10, 10});
            },
            "the touch listener of fixed priority 5 still holds a claim"}),
    [](const ::testing::TestParamInfo<FaultAfterACleanCheck>& param) {
        return std::string(param.param.name);
    });

// The game's own scenes, with a checker fed every trace event as it happens, as the monkey's.
class GameInvariants : public game::test::GameTest {
protected:
    // Records for the fixture and tells the checker.
    class Forward : public engine::TraceSink {
    public:
        Forward(engine::MemoryTraceSink& memory, InvariantChecker& checker)
            : m_memory(memory), m_checker(checker) {}
        void record(const engine::TraceEvent& event) override {
            m_memory.record(event);
            m_checker.observe(event);
        }

    private:
        engine::MemoryTraceSink& m_memory;
        InvariantChecker& m_checker;
    };

    static bool touchesBlocked() { return settings().getBool("touchStateParentScene", false); }
    // Ticks `frames` frames, checking after each; answers the first break, or "".
    std::string checkedFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            tickFrames(1);
            if (std::string broken = m_checker.checkAll(true); !broken.empty()) {
                return broken;
            }
        }
        return {};
    }
    // Home on the running gameplay scene, checked at once, as after every input.
    void home() {
        tap("home");
        ASSERT_EQ(m_checker.checkAll(true), "");
    }

    InvariantChecker m_checker;
    Forward m_forward{m_trace, m_checker};
    engine::ScopedTraceSink m_forwardGuard{&m_forward};
};

TEST_F(GameInvariants, TheExitDialogCoversEveryMomentTheSceneTouchesAreBlocked) {
    startScene<GamePlaySceneThree>();
    EXPECT_EQ(checkedFrames(1), "");
    // In, open, out, and the 0.5 s until the block is lifted, every frame.
    key(engine::KeyCode::KEY_BACK);
    ASSERT_TRUE(touchesBlocked());
    EXPECT_EQ(m_checker.checkAll(true), "") << "the dialog is on its way in";
    EXPECT_EQ(checkedFrames(30), "");
    key(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(checkedFrames(14), "");
    ASSERT_TRUE(touchesBlocked()) << "a frame before the block is lifted";
    EXPECT_EQ(checkedFrames(1), "");
    ASSERT_FALSE(touchesBlocked());

    // The block with the dialog away, as a scene that came in while another's dialog was up.
    settings().setBool("touchStateParentScene", true);
    EXPECT_THAT(m_checker.checkAll(true),
                HasSubstr("exit dialog shown while touches are blocked: \"touchStateParentScene\" "
                          "is set in GamePlaySceneThree, but its exit dialog is away"));
}

TEST_F(GameInvariants, TheBlockIsNoConcernOfTheMainMenu) {
    startScene<MainMenu>();
    settings().setBool("touchStateParentScene", true);
    EXPECT_EQ(checkedFrames(1), "");
}

TEST_F(GameInvariants, HomeEndsOnTheMainMenuThatStaysUntilThePlayerActs) {
    startScene<GamePlaySceneThree>();
    home();
    EXPECT_EQ(checkedFrames(90), "");
    EXPECT_EQ(runningScreen(), "MainMenu");
    tapAt({300, 300}); // the player acts on the menu
    director().replaceScene(GamePlaySceneFour::createScene(), 0.5);
    EXPECT_EQ(checkedFrames(30), "");
    EXPECT_EQ(runningScreen(), "GamePlaySceneFour");
}

// What the scene being left still runs until the fade's midpoint asks for another scene: on its
// way to the main menu, or once the menu is on.
struct HomeCase {
    int framesAfterHome;
    const char* named;
};

class GameInvariantsAfterHome : public GameInvariants,
                                public ::testing::WithParamInterface<HomeCase> {};

TEST_P(GameInvariantsAfterHome, ASceneAskedForAfterHomeWithoutThePlayerIsNamed) {
    const HomeCase& c = GetParam();
    startScene<GamePlaySceneThree>();
    home();
    ASSERT_EQ(checkedFrames(c.framesAfterHome), "");
    director().replaceScene(GamePlaySceneFour::createScene(), 0.5);
    EXPECT_THAT(m_checker.homeEndsOnTheMainMenu(),
                HasSubstr(std::string("home ends on the main menu: ") + c.named +
                          " without the player acting on the main menu"));
}

INSTANTIATE_TEST_SUITE_P(
    OnTheWayOrOnTheMenu, GameInvariantsAfterHome,
    ::testing::Values(HomeCase{0, "after home, GamePlaySceneFour is asked for before it"},
                      HomeCase{5, "after home, GamePlaySceneFour is asked for before it"},
                      HomeCase{60, "after home, GamePlaySceneFour replaces the main menu"}),
    [](const ::testing::TestParamInfo<HomeCase>& param) {
        return std::to_string(param.param.framesAfterHome) + "FramesAfterHome";
    });

TEST_F(GameInvariants, TheHostBuildingAScreenAfterHomeIsNoFault) {
    startScene<GamePlaySceneThree>();
    home();
    EXPECT_EQ(checkedFrames(30), "");
    m_checker.hostChangesScene();
    director().replaceScene(GamePlaySceneThree::createScene());
    EXPECT_EQ(checkedFrames(5), "");
    EXPECT_EQ(runningScreen(), "GamePlaySceneThree");
}

} // namespace
} // namespace host::test

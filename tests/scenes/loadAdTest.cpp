/*
 * Tests the scene-touch gate and the change from one scene to the next. The gate is the stored
 * "touchState" flag, so it is watched both through Animations and through the settings, and
 * creating a screen or an overlay has to open it again. The scene change is followed tick by tick.
 */
#include "engine/director/TransitionFade.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "game/overlays/exitMenu.h"
#include "game/scenes/front/GamePlaySceneLoading.h"
#include "support/game/ScreenTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using game::test::BareScreen;

class SceneBase : public game::test::ScreenTest {};

TEST_F(SceneBase, TheGateReadsOpenOnAFreshInstallationAndFollowsItsSwitches) {
    ASSERT_EQ(settings().getString("touchState", "never written"), "never written");
    EXPECT_TRUE(Animations::isSceneTouchEnable());

    Animations::disableSceneTouch();
    // The default is the opposite of the expected value here and below, so a flag that was not
    // stored fails the check.
    EXPECT_FALSE(settings().getBool("touchState", true));
    EXPECT_FALSE(Animations::isSceneTouchEnable());
    Animations::enableSceneTouch();
    EXPECT_TRUE(settings().getBool("touchState", false));
    EXPECT_TRUE(Animations::isSceneTouchEnable());
}

TEST_F(SceneBase, EveryNewScreenOrOverlayReopensAClosedGate) {
    BareScreen* host = BareScreen::create();
    show(host);
    const struct {
        const char* name;
        std::function<engine::Node*()> make;
    } cases[] = {
        {"screen", [] { return BareScreen::create(); }},
        {"loading overlay",
         [host] { return GamePlaySceneLoading::createGamePlaySceneLoading(nullptr, host, 5); }},
        {"exit overlay", [host] { return exitMenu::createExitMenu(nullptr, host); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Animations::disableSceneTouch();
        ASSERT_FALSE(Animations::isSceneTouchEnable());
        engine::Node* made = c.make();
        ASSERT_NE(made, nullptr);
        // Checked before addChild, so creating the node must open the gate by itself, without
        // entering the tree.
        EXPECT_TRUE(Animations::isSceneTouchEnable());
        host->addChild(made);
    }
}

TEST_F(SceneBase, RunSceneFadesThroughBlackInHalfASecondAndReleasesTheOldScene) {
    engine::Scene* first = show(BareScreen::create());
    // A weak pointer does not keep the scene alive, so it expires once the last owner lets go.
    engine::WeakPtr<engine::Scene> old(first);
    auto* next = engine::Scene::create();
    next->addChild(BareScreen::create());

    Animations::runScene(next);
    EXPECT_EQ(director().getRunningScene(), first) << "the change starts at the next tick";
    tickFrames(1);
    ASSERT_TRUE(director().isInTransition());
    // This reaches tick 14 of 15: the new scene is already the running one while the old one is
    // still held. Tick 15 ends the transition and releases it.
    tickFrames(13);
    ASSERT_TRUE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), next) << "past the midpoint";
    EXPECT_FALSE(old.expired());
    tickFrames(1);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(director().getRunningScene(), next);
    EXPECT_TRUE(old.expired());
}

} // namespace

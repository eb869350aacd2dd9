/*
 * Lays the loading overlay over a bare scene and checks how its bar fills, that touches pass
 * through it, and what is left when the layout file has no bar. Each test goes through layOver(),
 * which attaches the overlay to the scene, and barOf() picks the progress timer out of the
 * overlay's "Loading" node. The frame counts rest on 30 frames a second: 180 frames make up the
 * six seconds of filling.
 */
#include "game/scenes/front/GamePlaySceneLoading.h"
#include "engine/content/FileUtils.h"
#include "engine/input/EventListener.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "support/engine/LogCapture.h"
#include "support/engine/TempDir.h"
#include "support/game/ScreenTest.h"

#include <gtest/gtest.h>

namespace {

using game::test::BareScreen;

class LoadingOverlay : public game::test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_scene = BareScreen::create();
        show(m_scene);
    }

    // Laid over the scene as the scene's hand-over does it.
    GamePlaySceneLoading* layOver(int variant) {
        GamePlaySceneLoading* overlay =
            GamePlaySceneLoading::createGamePlaySceneLoading(nullptr, m_scene, variant);
        // A non-fatal check, since the ASSERT macros cannot be used in a function that returns a
        // value; callers may therefore get null.
        EXPECT_NE(overlay, nullptr);
        if (overlay) {
            overlay->setPosition(0, 0);
            m_scene->addChild(overlay, 20);
        }
        return overlay;
    }

    // Looks at direct children only and returns null if none is a progress timer, which the test
    // of the incomplete file relies on.
    static engine::ProgressTimer* barOf(engine::Node* root) {
        engine::ProgressTimer* found = nullptr;
        for (const auto& child : root->getChildren()) {
            if (auto* bar = dynamic_cast<engine::ProgressTimer*>(child.get())) {
                EXPECT_EQ(found, nullptr) << "one bar only";
                found = bar;
            }
        }
        return found;
    }

    BareScreen* m_scene = nullptr;
};

TEST_F(LoadingOverlay, TheBarFillsFromTheLeftInSixSecondsWhateverTheVariant) {
    for (int variant : {4, 5}) {
        SCOPED_TRACE(testing::Message() << "variant " << variant);
        GamePlaySceneLoading* overlay = layOver(variant);
        engine::Node* root = nodeAt(overlay, "Loading");
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getLocalZOrder(), 10);
        engine::ProgressTimer* bar = barOf(root);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getSprite(), nodeAt(root, "bar")) << "the file's own sprite";
        EXPECT_EQ(nodeAt(root, "bar")->getParent(), root) << "left where it is";
        EXPECT_EQ(bar->getPosition(), engine::Vec2(490.49f, 159.5f));
        EXPECT_EQ(bar->getLocalZOrder(), 7);
        // A midpoint at x 0 holds the left edge in place, and the change rate lets only the width
        // grow.
        EXPECT_EQ(bar->getMidpoint(), engine::Vec2(0, 0.5f));
        EXPECT_EQ(bar->getBarChangeRate(), engine::Vec2(1, 0));
        EXPECT_EQ(bar->getPercentage(), 0.0f);

        // 90 of 180 frames give 50 percent, 89 more give 179/180 or about 99.4, and the last one
        // completes the bar.
        tickFrames(90);
        EXPECT_NEAR(bar->getPercentage(), 50.0f, 0.01f);
        EXPECT_EQ(bar->getVisibleRect().origin.x, 0.0f) << "grows from the left edge";
        tickFrames(89);
        EXPECT_LT(bar->getPercentage(), 100.0f);
        tickFrames(1);
        EXPECT_EQ(bar->getPercentage(), 100.0f);
        EXPECT_EQ(bar->getNumberOfRunningActions(), 0u);
        // Leaves the scene bare again for the next variant.
        overlay->removeFromParent();
    }
}

TEST_F(LoadingOverlay, TakesNoTouchesSoTheSceneBeneathStillGetsThem) {
    int received = 0;
    auto* beneath = engine::EventListenerTouchOneByOne::create();
    beneath->onTouchBegan = [&received](engine::Touch*, engine::Event*) {
        ++received;
        // Declines the touch after counting it, so one tap adds exactly one.
        return false;
    };
    director().getEventDispatcher().addEventListenerWithSceneGraphPriority(beneath, m_scene);
    // Taken after the test's own listener is added, so an increase could only come from the
    // overlay.
    const size_t listeners = director().getEventDispatcher().getListenerCount();

    layOver(5);
    EXPECT_EQ(director().getEventDispatcher().getListenerCount(), listeners);
    tapAt({480, 320});
    // Hits the spot where the bar stands.
    tapAt({490.49f, 159.5f});
    EXPECT_EQ(received, 2);
}

TEST_F(LoadingOverlay, AFileWithoutTheBarGivesOneClearErrorAndStillAnOverlay) {
    testing_support::TempDir pack;
    pack.write("Loading.csb", R"({"format": "dairy-csb", "version": 1,
        "root": {"name": "Loading", "type": "node", "size": [960, 640],
                 "children": [{"name": "title", "type": "node"}]}})");
    // The root, the search paths and the cached entries all have to change, or the name could
    // still lead to the complete file.
    engine::FileUtils::instance().setDefaultRoot(pack.path());
    engine::FileUtils::instance().clearSearchPaths();
    engine::FileUtils::instance().purgeCachedEntries();

    testing_support::LogCapture log;
    GamePlaySceneLoading* overlay = layOver(5);
    ASSERT_NE(overlay, nullptr) << "the scene's hand-over runs on the overlay";
    const auto errors = log.matching("Loading.csb");
    // Has to stop the test on failure, since front() needs an element.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors.front().find("\"bar\""), std::string::npos) << errors.front();
    EXPECT_EQ(barOf(nodeAt(overlay, "Loading")), nullptr);
    // Runs through the whole filling time without a bar.
    tickFrames(180);
}

} // namespace

/*
 * Loads the shared editor files and images through the engine and checks the node trees,
 * animations, menu items and effects that come out. Tests that watch time pass put a node into
 * m_scene, run an action on it and then call tickFrames(). One tick is 1/30 of a second, so a
 * timeline at 60 frames a second moves 2 frames per tick, and the tick counts in the tests follow
 * from that. What the engine did is read back from the nodes themselves, from m_trace, or from a
 * LogCapture that collects the error lines.
 */
#include "engine/actions/Animate.h"
#include "engine/actions/ProgressTo.h"
#include "engine/content/EditorFileLoader.h"
#include "engine/content/FileUtils.h"
#include "engine/content/Timeline.h"
#include "engine/input/Touch.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "support/engine/AssetPackTest.h"
#include "support/engine/LogCapture.h"

#include <string>
#include <vector>

namespace engine {
namespace {

using EditorContent = test::AssetPackTest;

// One editor file with the paths that must lead to a node in it; "bg/yes" means the child "yes" of
// "bg".
struct FileNodes {
    const char* file;
    std::vector<const char*> paths;
};

TEST_F(EditorContent, EachSharedEditorFileBuildsTheNodesTheScreensLookUp) {
    const std::vector<FileNodes> cases = {
        {"Loading.csb", {"bar"}},
        {"exitMenu.csb", {"bg", "bg/yes", "bg/no"}},
        {"mainAd.csb",
         {"privacyBtn", "modal", "modal/cross", "modal/link", "modal/btnOk", "ad", "ad/cross",
          "newImg", "newImg/newAppImages"}},
        {"mainPage.csb", {"blink", "fan", "play", "moreGames", "title", "playParticle"}},
    };
    for (const FileNodes& c : cases) {
        // A capture for each file, so that a line logged while one file loads is not blamed on the
        // next.
        testing_support::LogCapture errors;
        Node* root = EditorFileLoader::createNode(c.file);
        for (const char* path : c.paths) {
            EXPECT_NE(at(root, path), nullptr) << c.file << ": " << path;
        }
        // GoogleTest evaluates the streamed message only when the check fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(errors.lines().empty()) << c.file << ": " << errors.lines().front();
    }
    // Finding the node is not enough here, its class counts too. The cast gives null for a missing
    // node as well as for one of another class, so one check covers both.
    EXPECT_NE(dynamic_cast<Sprite*>(at(EditorFileLoader::createNode("Loading.csb"), "bar")),
              nullptr);
    EXPECT_NE(dynamic_cast<ParticleSystem*>(
                  at(EditorFileLoader::createNode("mainPage.csb"), "playParticle")),
              nullptr);
}

TEST_F(EditorContent, TwoLoadsOfOneFileGiveIndependentTrees) {
    Node* first = EditorFileLoader::createNode("exitMenu.csb");
    Node* second = EditorFileLoader::createNode("exitMenu.csb");
    ASSERT_NE(first, second);
    // Moving "bg" in one tree must not show in the other, which keeps the position from the file.
    // Shared nodes would make the second tree read (1, 2).
    at(first, "bg")->setPosition(1, 2);
    EXPECT_EQ(at(second, "bg")->getPosition(), Vec2(480, 1000));
}

TEST_F(EditorContent, AnAnimationPlayedOnceMovesAlongItsKeysAndStopsAtItsEnd) {
    Node* root = EditorFileLoader::createNode("exitMenu.csb");
    m_scene->addChild(root);
    Timeline* timeline = EditorFileLoader::createTimeline("exitMenu.csb");
    // The timeline is run on the root once and then told what to play; the later play() calls need
    // no further runAction().
    root->runAction(timeline);
    Node* bg = at(root, "bg");
    timeline->play("exitIn", false);
    // Read before any tick: the pose at the start of "exitIn" has y at 1000.
    EXPECT_FLOAT_EQ(bg->getPosition().y, 1000);
    tickFrames(9); // 18 frames at 60 a second
    EXPECT_FLOAT_EQ(bg->getPosition().y, 300);
    // Three more ticks are 6 frames, 18 + 6 = 24, which is the end of the animation. Between
    // frames 18 and 24 the panel goes from 300 back to 320, so it overshoots and settles.
    tickFrames(3);
    EXPECT_FLOAT_EQ(bg->getPosition().y, 320);
    EXPECT_FALSE(timeline->isPlaying());
    tickFrames(10);
    EXPECT_FLOAT_EQ(bg->getPosition().y, 320) << "the last frame holds";
    // The frame stays at 24 although 10 more ticks would have carried it to 44.
    EXPECT_DOUBLE_EQ(timeline->getCurrentFrame(), 24);

    // One play() leaves one "anim" entry in the trace, however many ticks follow, and the entry
    // tells the file, the animation and whether it loops.
    const auto played = m_trace.ofKind("anim");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].field("file").asString(), "exitMenu.csb");
    EXPECT_EQ(played[0].field("name").asString(), "exitIn");
    EXPECT_FALSE(played[0].field("loop").asBool());
}

TEST_F(EditorContent, LoopingWrapsAndANewAnimationReplacesTheOnePlaying) {
    Node* root = EditorFileLoader::createNode("exitMenu.csb");
    m_scene->addChild(root);
    Timeline* timeline = EditorFileLoader::createTimeline("exitMenu.csb");
    root->runAction(timeline);
    timeline->play("exitIn", true);
    tickFrames(13); // 26 frames: 2 past the end of 0..24
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_DOUBLE_EQ(timeline->getCurrentFrame(), 2);
    timeline->play("exitOut", false);
    // No tick lies between play() and this check: a new animation puts the timeline on its own
    // first frame at once, dropping the 2 frames the old loop had reached.
    EXPECT_DOUBLE_EQ(timeline->getCurrentFrame(), 30);
    // 12 ticks are 24 frames, enough to bring "exitOut" from frame 30 to its end, where the panel
    // is back at 1000.
    tickFrames(12);
    EXPECT_FLOAT_EQ(at(root, "bg")->getPosition().y, 1000);
    EXPECT_FALSE(timeline->isPlaying());
}

TEST_F(EditorContent, GoingToAFrameAndPausingHoldsThePose) {
    Node* root = EditorFileLoader::createNode("exitMenu.csb");
    m_scene->addChild(root);
    Timeline* timeline = EditorFileLoader::createTimeline("exitMenu.csb");
    root->runAction(timeline);
    timeline->play("exitIn", false);
    tickFrames(3);
    // Three ticks had reached frame 6. The jump to 18 must take the pose of that frame, y = 300,
    // and the 30 ticks after it must not move the panel on.
    timeline->gotoFrameAndPause(18);
    tickFrames(30);
    EXPECT_FLOAT_EQ(at(root, "bg")->getPosition().y, 300);
    timeline->pause();
    // The jump is traced as "anim-hold" with its frame, apart from the "anim-pause" entry. After
    // both calls there is exactly one of each.
    const auto held = m_trace.ofKind("anim-hold");
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].field("frame").asInt(), 18);
    EXPECT_EQ(m_trace.count("anim-pause"), 1u);
}

TEST_F(EditorContent, ATimelineNeverToldToPlayLeavesTheTreeAlone) {
    Node* root = EditorFileLoader::createNode("exitMenu.csb");
    m_scene->addChild(root);
    // A position the file does not use, so that a timeline applying even its first frame would be
    // noticed.
    at(root, "bg")->setPosition(5, 5);
    root->runAction(EditorFileLoader::createTimeline("exitMenu.csb"));
    tickFrames(30);
    EXPECT_EQ(at(root, "bg")->getPosition(), Vec2(5, 5));
}

TEST_F(EditorContent, AMenuItemActivatesOnlyOnAReleaseInsideIt) {
    int activations = 0;
    MenuItemImage* item =
        MenuItemImage::create("soundOn.png", "soundOn.png", [&](Ref*) { ++activations; });
    // The item then covers x from 1 to 65 and y from 558 to 622, so (40, 600) is inside and (300,
    // 300) is outside.
    item->setPosition(33, 590); // 64 x 64 around that point
    Menu* menu = Menu::create({item});
    // With the menu at the origin, the item's position can be read as a point of the scene.
    menu->setPosition(0, 0);
    m_scene->addChild(menu, 2);
    // The tests think in scene points, while the touch handlers are given view points; this turns
    // the one into the other.
    const auto view = [](float x, float y) { return director().convertToUI({x, y}); };

    director().handleTouchBegan(1, view(33, 590));
    director().handleTouchEnded(1, view(40, 600));
    EXPECT_EQ(activations, 1);

    // The press begins on the item but is dragged off before the release, so the count must stay
    // at 1. Each later block repeats that check for another way in which a touch must not count.
    director().handleTouchBegan(1, view(33, 590));
    director().handleTouchMoved(1, view(300, 300));
    director().handleTouchEnded(1, view(300, 300));
    EXPECT_EQ(activations, 1) << "released outside";

    director().handleTouchBegan(1, view(33, 590));
    director().handleTouchCancelled(1, view(33, 590));
    EXPECT_EQ(activations, 1) << "cancelled";
    // A cancelled touch must also take back the pressed look, or the item would stay highlighted
    // with no finger on it.
    EXPECT_FALSE(item->isSelected());

    director().handleTouchBegan(1, view(300, 300));
    director().handleTouchEnded(1, view(33, 590));
    EXPECT_EQ(activations, 1) << "began outside";

    // The same press and release that counted at first, now on a disabled item.
    item->setEnabled(false);
    director().handleTouchBegan(1, view(33, 590));
    director().handleTouchEnded(1, view(33, 590));
    EXPECT_EQ(activations, 1) << "disabled";
}

TEST_F(EditorContent, AProgressBarFillsInTheTimeOfItsAction) {
    Sprite* strip = Sprite::create("adLoading/bar.png");
    ProgressTimer* bar = ProgressTimer::create(strip);
    // The midpoint on the left edge and a change rate of 1 across and 0 up make the bar grow in
    // width only, from left to right.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    m_scene->addChild(bar);
    bar->runAction(ProgressTo::create(4.0, 100));
    // 60 ticks are 2 of the action's 4 seconds, so half of the 100 percent is reached and half of
    // the strip's width shows.
    tickFrames(60);
    EXPECT_NEAR(bar->getPercentage(), 50, 1e-3);
    EXPECT_NEAR(bar->getVisibleRect().size.width, strip->getContentSize().width / 2, 1e-3);
    EXPECT_FLOAT_EQ(bar->getVisibleRect().minX(), 0) << "fills from the left edge";
    // After 119 ticks, about 3.97 seconds, the bar is near 99.2 percent; the 120th tick completes
    // it. This catches an action that ends a tick early.
    tickFrames(59);
    EXPECT_LT(bar->getPercentage(), 100);
    tickFrames(1);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100);
}

TEST_F(EditorContent, AParticleSystemRestartsAndStops) {
    ParticleSystem* trail = ParticleSystem::create("particles/moveParticle.plist");
    m_scene->addChild(trail);
    EXPECT_TRUE(trail->isActive());
    tickFrames(10);
    // Kept for the end of the test, where a restarted system must give this same count after the
    // same 10 ticks.
    const size_t emitted = trail->getParticleCount();
    EXPECT_GT(emitted, 0u);
    trail->stopSystem();
    EXPECT_FALSE(trail->isActive());
    // 10 seconds, long enough for the last particle to die. Stopping ends the emission but does
    // not remove particles already in the air.
    tickFrames(300);
    EXPECT_EQ(trail->getParticleCount(), 0u) << "particles in flight live out and none follow";
    trail->resetSystem();
    tickFrames(10);
    EXPECT_TRUE(trail->isActive());
    EXPECT_EQ(trail->getParticleCount(), emitted) << "the same sequence every time";
}

TEST_F(EditorContent, AFrameAnimationShowsEachPictureForItsDelayAndZeroFramesChangeNothing) {
    Sprite* sprite = Sprite::create("home.png");
    m_scene->addChild(sprite);
    Animation* animation = Animation::create();
    for (const char* frame : {"soundOn.png", "soundOff.png", "next.png"}) {
        animation->addSpriteFrameWithFile(frame);
    }
    // 0.3 seconds are 9 ticks: the first picture stands for ticks 1 to 8, the second appears at
    // tick 9 and the third at tick 18.
    animation->setDelayPerUnit(0.3);
    sprite->runAction(Animate::create(animation));
    // The first picture replaces "home.png" as soon as the action starts, before any tick.
    EXPECT_EQ(sprite->getImageName(), "soundOn.png");
    tickFrames(8);
    EXPECT_EQ(sprite->getImageName(), "soundOn.png");
    tickFrames(1);
    EXPECT_EQ(sprite->getImageName(), "soundOff.png");
    tickFrames(9);
    EXPECT_EQ(sprite->getImageName(), "next.png");

    Sprite* still = Sprite::create("home.png");
    m_scene->addChild(still);
    // An animation without frames has a total length of 0, so it must neither fail nor touch the
    // picture the sprite already has.
    Animation* empty = Animation::create();
    empty->setDelayPerUnit(0.3);
    still->runAction(Animate::create(empty));
    tickFrames(30);
    EXPECT_EQ(still->getImageName(), "home.png");
}

TEST_F(EditorContent, MissingFilesGiveOneClearErrorAndNoCrash) {
    testing_support::LogCapture errors;
    Node* root = EditorFileLoader::createNode("noSuchScene.csb");
    // A missing file still gives an object to work with: an empty node, and below a timeline that
    // can be told to play.
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 0u);
    Timeline* timeline = EditorFileLoader::createTimeline("noSuchScene.csb");
    ASSERT_NE(timeline, nullptr);
    timeline->play("ani1", false);
    timeline->play("ani1", true); // a hint played again: its miss is not named again
    Sprite* sprite = Sprite::create("noSuchImage.png");
    EXPECT_EQ(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    EXPECT_EQ(errors.matching("noSuchScene.csb").size(), 3u) << "node, timeline, animation";
    EXPECT_EQ(errors.matching("noSuchImage.png").size(), 1u);
}

TEST_F(EditorContent, AMissingNodeIsReportedOnceAndStoodInFor) {
    testing_support::LogCapture errors;
    Node* root = EditorFileLoader::createNode("exitMenu.csb");
    Node* panel = EditorFileLoader::requireChild(root, "bg", "exitMenu.csb");
    EXPECT_EQ(panel, root->getChildByName("bg"));
    EXPECT_TRUE(errors.lines().empty());

    Node* first = EditorFileLoader::requireChild(root, "noSuchNode", "exitMenu.csb");
    Node* second = EditorFileLoader::requireChild(root, "noSuchNode", "exitMenu.csb");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->getParent(), root);
    EXPECT_FALSE(first->isVisible());
    ASSERT_EQ(errors.lines().size(), 1u);
    EXPECT_NE(errors.lines()[0].find("exitMenu.csb has no node \"noSuchNode\""), std::string::npos)
        << errors.lines()[0];

    // The stand-in for a file that is not there: the file's own line is all there is.
    errors.clear();
    Node* missingFile = EditorFileLoader::createNode("noSuchScene.csb");
    EXPECT_NE(EditorFileLoader::requireChild(missingFile, "play", "noSuchScene.csb"), nullptr);
    EXPECT_EQ(errors.lines().size(), 1u);
}

} // namespace
} // namespace engine

// How scripts and playbooks find nodes: the shallowest of a name, breadth first, overlays
// included; paths; and the point a finger goes to.

#include "host/fingers/NodeFinder.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/engine/EngineTest.h"

#include <gtest/gtest.h>

namespace host::test {
namespace {

// Builds small node trees under a running scene and checks which node a name or path leads to,
// where its centre lies and whether it counts as shown. SetUp puts an empty scene on the director,
// and the tests hang named nodes below it with add. Searches start either from the running scene
// or from a root passed in, and both see the same tree here.
class NodeFinderTest : public engine::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_scene = engine::Scene::create();
        director().runWithScene(m_scene);
    }

    // Returns the new node so that calls can be nested: add(add(screen, "root"), "button") makes a
    // chain of two below screen. A higher z is drawn later.
    engine::Node* add(engine::Node* parent, const std::string& name, int z = 0) {
        engine::Node* node = engine::Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    engine::Scene* m_scene = nullptr;
};

TEST_F(NodeFinderTest, TheShallowestOfANameWinsOverOneMetEarlierDepthFirst) {
    engine::Node* screen = add(m_scene, "screen");
    // This button lies three levels below the scene, the overlay's only two. Its branch has the
    // lower z and was added first, so a depth-first search would return it.
    engine::Node* deep = add(add(screen, "root"), "button");
    engine::Node* overlay = add(m_scene, "overlay", 30); // added after, drawn above
    engine::Node* shallow = add(overlay, "button");

    EXPECT_EQ(NodeFinder::findInRunningScene("button"), shallow);
    EXPECT_NE(NodeFinder::findInRunningScene("button"), deep);
    EXPECT_EQ(NodeFinder::findInRunningScene("root/button"), deep);
}

TEST_F(NodeFinderTest, OfEqualDepthTheFirstInDrawOrderWins) {
    // Added first but with the higher z, so insertion order and draw order disagree and the result
    // shows which one counts.
    engine::Node* above = add(m_scene, "x", 5);
    engine::Node* below = add(m_scene, "x", -1);
    EXPECT_EQ(NodeFinder::find(m_scene, "x"), below);
    (void)above;
}

TEST_F(NodeFinderTest, APathTriesEveryNodeOfItsFirstNameShallowestFirst) {
    // A shallow "dialogue" without "home" must not hide the deeper one that has it.
    add(m_scene, "dialogue");
    engine::Node* deepDialogue = add(add(m_scene, "layer"), "dialogue");
    // The panel in between shows that the next name of a path may lie deeper than a direct child.
    engine::Node* home = add(add(deepDialogue, "panel"), "home");

    EXPECT_EQ(NodeFinder::find(m_scene, "dialogue/home"), home);
    EXPECT_EQ(NodeFinder::find(m_scene, "layer/dialogue/panel/home"), home);

    struct Case {
        const char* path;
    };
    // Names must run from ancestor to descendant, and an empty name anywhere in the path finds
    // nothing.
    for (const Case& c : {Case{"dialogue/nothing"}, Case{"home/dialogue"}, Case{"dialogue//home"},
                          Case{"/home"}, Case{"home/"}, Case{""}}) {
        EXPECT_EQ(NodeFinder::find(m_scene, c.path), nullptr) << c.path;
    }
    EXPECT_EQ(NodeFinder::find(nullptr, "home"), nullptr);
}

TEST_F(NodeFinderTest, TheCentreIsTheBoundingBoxCentreInWorldSpace) {
    engine::Node* parent = add(m_scene, "parent");
    parent->setPosition(100, 100);
    parent->setScale(2);
    engine::Node* child = add(parent, "child");
    child->setContentSize({100, 50});
    // With the anchor at the corner, the position is the box's lower end on both axes and the box
    // extends from there by its full size.
    child->setAnchorPoint({0, 0});
    child->setPosition(200, 300);

    // The child's box spans (200..300, 300..350) in the parent, (500..700, 700..800) in the world.
    const engine::Vec2 centre = NodeFinder::centreOf(*child);
    EXPECT_FLOAT_EQ(centre.x, 600);
    EXPECT_FLOAT_EQ(centre.y, 750);
}

// A finger finds what it can see of a node: the centre of the part of its box on a 960 x 640
// screen, as the box stands in the world.
TEST_F(NodeFinderTest, AFingerGoesToTheCentreOfTheNodesPartOnTheScreen) {
    const struct Case {
        const char* what;
        engine::Rect box; // in the world: the node's parent sits at the origin
        bool onScreen;
        engine::Vec2 finger;
    } cases[] = {
        {"wholly on the screen", {100, 200, 80, 40}, true, {140, 220}},
        {"over the left edge", {-40, 200, 100, 40}, true, {30, 220}},
        {"over the top", {300, 600, 100, 180}, true, {350, 620}},
        {"over the right edge and the bottom", {900, -60, 100, 100}, true, {930, 20}},
        {"larger than the screen", {-100, -100, 1160, 840}, true, {480, 320}},
        {"touching the left edge from outside", {-50, 100, 50, 50}, true, {0, 125}},
        {"wholly off to the left", {-150, 100, 100, 50}, false, {}},
        {"wholly above", {300, 700, 100, 100}, false, {}},
        {"the game's stand-in, far outside", {-10000, -10000, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Node* node = add(m_scene, "node");
        node->setAnchorPoint({0, 0});
        node->setContentSize(c.box.size);
        node->setPosition(c.box.origin.x, c.box.origin.y);
        const auto finger = NodeFinder::visibleCentreOf(*node, {960, 640});
        ASSERT_EQ(finger.has_value(), c.onScreen);
        if (finger) {
            EXPECT_FLOAT_EQ(finger->x, c.finger.x);
            EXPECT_FLOAT_EQ(finger->y, c.finger.y);
        }
        node->removeFromParent();
    }
}

TEST_F(NodeFinderTest, ANodeIsShownOnlyWhenItAndEveryAncestorAreVisible) {
    engine::Node* parent = add(m_scene, "parent");
    engine::Node* child = add(parent, "child");
    EXPECT_TRUE(NodeFinder::isShown(*child));
    parent->setVisible(false);
    EXPECT_FALSE(NodeFinder::isShown(*child));
    EXPECT_FALSE(NodeFinder::isShown(*parent));
    parent->setVisible(true);
    child->setVisible(false);
    // The hidden flag works downwards only: hiding the child leaves its parent shown.
    EXPECT_FALSE(NodeFinder::isShown(*child));
    EXPECT_TRUE(NodeFinder::isShown(*parent));
}

} // namespace
} // namespace host::test

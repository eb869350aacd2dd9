/*
 * Checks how nodes are placed, ordered, named and released. Trees are built by hand or from seeded
 * random numbers, and results are held against worked numbers, a plain scan of the child list or
 * the walk of collectDrawOrder. A tree's root is held by a RefPtr or run by the director as a
 * scene, while children are plain pointers, good for as long as their parent holds them. The
 * random tests take their expected values from the tree they have just built or changed, so they
 * do not depend on which numbers the generator gives.
 */
#include "engine/actions/MoveBy.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "support/engine/EngineTest.h"

#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

class NodeTest : public test::EngineTest {};

// One node without a parent and the box it should cover in its parent's space, given as left,
// bottom, width and height.
struct BoxCase {
    const char* what;
    Vec2 position;
    Vec2 anchor;
    Size size;
    float scaleX, scaleY, rotation;
    Rect expected;
};

TEST_F(NodeTest, BoundingBoxHonoursAnchorScaleAndRotation) {
    // The box starts at the position less the anchor's share of the scaled size: the third case
    // gives 480 - 0.5 * 200 = 380 and 320 - 0.5 * 25 = 307.5. With y pointing up, the clockwise
    // quarter turn takes the corner (100, 0) to (0, -100) and (0, 50) to (50, 0), hence a box 50
    // wide and 100 high that reaches below the origin.
    const std::vector<BoxCase> cases = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, {10, 20, 100, 50}},
        {"centred anchor", {480, 320}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, {430, 295, 100, 50}},
        {"scaled about the anchor",
         {480, 320},
         {0.5f, 0.5f},
         {100, 50},
         2,
         0.5f,
         0,
         {380, 307.5f, 200, 25}},
        {"negative scale mirrors", {0, 0}, {0, 0}, {100, 50}, -1, 1, 0, {-100, 0, 100, 50}},
        {"quarter turn clockwise", {0, 0}, {0, 0}, {100, 50}, 1, 1, 90, {0, -100, 50, 100}},
        {"half turn about the centre",
         {50, 25},
         {0.5f, 0.5f},
         {100, 50},
         1,
         1,
         180,
         {0, 0, 100, 50}},
        {"black band of the scenes", {0, 640}, {0, 0}, {100, 64}, 9.8f, 10, 0, {0, 640, 980, 640}},
    };
    for (const BoxCase& c : cases) {
        RefPtr<Node> node(Node::create());
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setRotation(c.rotation);
        const Rect box = node->getBoundingBox();
        // The turned cases go through sines and cosines, so the edges are compared with a
        // tolerance instead of exactly.
        EXPECT_NEAR(box.minX(), c.expected.minX(), 1e-3) << c.what;
        EXPECT_NEAR(box.minY(), c.expected.minY(), 1e-3) << c.what;
        EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3) << c.what;
        EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3) << c.what;
    }
}

// The panel is 200 x 100 at scale 2 around its centre, so its lower left corner lies at 480 - 200
// = 280 and 320 - 100 = 220. The button's 50 panel units count double in the world: 280 + 100 =
// 380 and 220 + 100 = 320.
TEST_F(NodeTest, PointsConvertBetweenNestedSpaces) {
    RefPtr<Node> root(Node::create());
    Node* panel = Node::create();
    panel->setPosition(480, 320);
    panel->setAnchorPoint({0.5f, 0.5f});
    panel->setContentSize({200, 100});
    panel->setScale(2);
    root->addChild(panel);
    Node* button = Node::create();
    button->setPosition(50, 50);
    panel->addChild(button);

    EXPECT_EQ(panel->convertToWorldSpace({0, 0}), Vec2(280, 220));
    EXPECT_EQ(panel->convertToNodeSpace({480, 320}), Vec2(100, 50));
    EXPECT_EQ(button->convertToWorldSpace({0, 0}), Vec2(380, 320));
    // There and back through both spaces must give the same point, up to float rounding.
    const Vec2 back = button->convertToNodeSpace(button->convertToWorldSpace({3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-4);
    EXPECT_NEAR(back.y, 4, 1e-4);
}

// The first child of a name in draw order, as the children's own list gives it.
Node* firstNamed(const Node& parent, const std::string& name) {
    for (const RefPtr<Node>& child : parent.getChildren()) {
        if (child->getName() == name) {
            return child.get();
        }
    }
    return nullptr;
}

// Many children (enough for the look-up by name to go through an index) of a few shared names,
// changed at random in every way a child's place or name can change: after each change every
// name still finds the first of it in draw order.
TEST_F(NodeTest, TheFirstOfANameAmongManyChildrenFollowsEveryChange) {
    // The empty name is one of those looked up: getChildByName finds the first unnamed child,
    // unlike the paths tested further down, where an empty name finds nothing.
    const std::vector<std::string> names = {"a", "b", "c", "d", "e", "f", "g", ""};
    std::mt19937 random(7);
    const auto pick = [&random](size_t n) {
        // Both ends of the distribution are included, so this gives 0 to n - 1; n must not be 0,
        // or the upper end would wrap round.
        return std::uniform_int_distribution<size_t>(0, n - 1)(random);
    };
    RefPtr<Node> parent(Node::create());
    for (int i = 0; i < 40; ++i) {
        // Five values of local z, -2 to 2, among 40 children make many ties, where the order of
        // adding decides.
        parent->addChild(Node::create(), static_cast<int>(pick(5)) - 2, names[pick(names.size())]);
    }
    ASSERT_EQ(parent->getChildByName("a"), firstNamed(*parent, "a"));
    for (int step = 0; step < 3000; ++step) {
        const size_t count = parent->getChildrenCount();
        Node* some = count ? parent->getChildren()[pick(count)].get() : nullptr;
        // With 20 children or fewer the step can only add, so the null that stands for an empty
        // parent is never used and the list stays long. Above that, two steps in five add and one
        // in five removes.
        switch (pick(count > 20 ? 5 : 2)) {
        case 0:
        case 1:
            parent->addChild(Node::create(), static_cast<int>(pick(5)) - 2,
                             names[pick(names.size())]);
            break;
        case 2:
            some->removeFromParent();
            break;
        case 3:
            some->setLocalZOrder(static_cast<int>(pick(5)) - 2);
            break;
        case 4:
            some->setName(names[pick(names.size())]);
            break;
        }
        for (const std::string& name : names) {
            ASSERT_EQ(parent->getChildByName(name), firstNamed(*parent, name))
                << "step " << step << ", name '" << name << "'";
        }
        // A name no child ever has must stay unfound, whatever the changes before it.
        ASSERT_EQ(parent->getChildByName("none"), nullptr);
    }
}

// The order of two nodes from their ancestors alone is the order of the whole tree's walk, for
// every pair of a random tree with negative and positive local z.
TEST_F(NodeTest, TwoNodesCompareAsTheTreeWalkOrdersThem) {
    std::mt19937 random(11);
    RefPtr<Node> root(Node::create());
    std::vector<Node*> nodes{root.get()};
    for (int i = 0; i < 120; ++i) {
        // The parent is drawn from the nodes made so far, the root included, which gives branches
        // of differing depth.
        Node* parent = nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(random)];
        Node* child = Node::create();
        parent->addChild(child, std::uniform_int_distribution<int>(-2, 2)(random));
        nodes.push_back(child);
    }
    std::vector<Node*> order;
    root->collectDrawOrder(order);
    ASSERT_EQ(order.size(), nodes.size());
    for (size_t i = 0; i < order.size(); ++i) {
        for (size_t j = 0; j < order.size(); ++j) {
            // Pairs of a node with itself are included: i < j is false there, so a node must not
            // come before itself.
            ASSERT_EQ(Node::isBeforeInTreeOrder(order[i], order[j]), i < j)
                << "positions " << i << " and " << j;
        }
    }
}

TEST_F(NodeTest, ChildrenKeepDrawOrderAndNameLookupStaysAmongDirectChildren) {
    RefPtr<Node> root(Node::create());
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* grandchild = Node::create();
    a->setName("a");
    b->setName("b");
    c->setName("c");
    grandchild->setName("deep");
    root->addChild(a, 5);
    root->addChild(b, -1);
    root->addChild(c, 5);
    a->addChild(grandchild);
    std::vector<Node*> order;
    root->collectDrawOrder(order);
    // A child with negative local z is drawn before its parent and the others after it. Of the two
    // children at 5, the one added first leads, and its own child follows it before the second
    // one's turn.
    EXPECT_EQ(order, (std::vector<Node*>{b, root.get(), a, grandchild, c}));
    EXPECT_EQ(root->getChildByName("c"), c);
    EXPECT_EQ(root->getChildByName("deep"), nullptr);
    // The global z outranks the tree: this node still has local z 5, yet it now comes before even
    // the child at -1 and the root.
    c->setGlobalZOrder(-1);
    order.clear();
    root->collectDrawOrder(order);
    EXPECT_EQ(order.front(), c);
}

// root ─ panel ─ yes
//      ├ panel ─ no      (a second "panel": a path goes through the first only)
//      ├ layer ─ dialogue ─ box ─ home
//      │       └ ""
//      └ "" ─ layer
TEST_F(NodeTest, APathOfChildNamesWalksDirectChildrenAndAnEmptyNameFindsNothing) {
    RefPtr<Node> root(Node::create());
    // Gives back the new node, so that calls can be nested to build a branch from the top down.
    // Children are added at the same local z and so keep the order of adding.
    const auto add = [](Node* parent, const char* name) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node);
        return node;
    };
    Node* yes = add(add(root.get(), "panel"), "yes");
    add(add(root.get(), "panel"), "no");
    Node* layer = add(root.get(), "layer");
    Node* dialogue = add(layer, "dialogue");
    Node* home = add(add(dialogue, "box"), "home");
    // Unnamed nodes (a node's name until it is given one) are not found by an empty name.
    add(add(root.get(), ""), "layer");
    // The two unnamed nodes are there to be missed: if an empty name matched, "/layer" would find
    // the node under the root's unnamed child, and "layer/" would find this one.
    add(layer, "");

    const struct {
        const char* path;
        Node* found;
    } cases[] = {
        {"panel/yes", yes},      {"layer/dialogue/box/home", home},
        {"", root.get()},        {"panel/no", nullptr},
        {"dialogue", nullptr},   {"layer//dialogue", nullptr},
        {"/layer", nullptr},     {"layer/", nullptr},
        {"layer/home", nullptr},
    };
    // The empty path gives the starting node itself, while an empty name inside a longer path, at
    // its start, middle or end, makes the whole path fail.
    for (const auto& c : cases) {
        EXPECT_EQ(root->getChildByPath(c.path), c.found) << '"' << c.path << '"';
    }
    // At any depth: the shallowest first, and "dialogue/home" skips the box between them.
    EXPECT_EQ(root->findDescendantByPath("dialogue/home"), home);
    // The second panel is child 1 of the root, as the children share one local z. A search at any
    // depth reaches its "no", which the path "panel/no" above cannot.
    EXPECT_EQ(root->findDescendantByPath("no"), root->getChildren()[1]->getChildren()[0].get());
    // Unlike getChildByPath, the search below a node does not count the node itself, so an empty
    // path finds nothing.
    EXPECT_EQ(root->findDescendantByPath(""), nullptr);
    EXPECT_EQ(root->findDescendantByPath("box//home"), nullptr);
}

TEST_F(NodeTest, EnteringLeavingAndReleasingFollowTheTree) {
    Scene* scene = Scene::create();
    director().runWithScene(scene);
    Node* late = Node::create();
    // Watches the node without keeping it alive, so that its release can be seen at the end.
    WeakPtr<Node> watch(late);
    EXPECT_FALSE(late->isRunning());
    scene->addChild(late);
    EXPECT_TRUE(late->isRunning()) << "a child added to a running parent enters at once";
    // No time passes in this test, so the ten-second move cannot have finished by itself: the
    // count of 0 at the end comes from the node's leaving.
    late->runAction(MoveBy::create(10, {100, 0}));
    late->removeFromParent();
    EXPECT_FALSE(late->isRunning());
    // The pool is emptied before the check, since objects waiting in it are let go only then.
    ReleasePool::instance().drain();
    EXPECT_TRUE(watch.expired()) << "nothing holds a removed child";
    EXPECT_EQ(director().getActionManager().getNumberOfActions(), 0u);
}

TEST_F(NodeTest, DisplayedOpacityMultipliesDownTheTree) {
    RefPtr<Node> parent(Node::create());
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    child->setOpacity(128);
    EXPECT_EQ(child->getOpacity(), 128);
    // 128 * 128 / 255 is 64.25, shown as 64; the child's own opacity stays as it was set.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
}

} // namespace
} // namespace engine

/*
 * Keeps a tree of nodes that own their children through RefPtr and point back at the parent with a
 * raw pointer. Children stay sorted by local z and then by arrival, and drawing order, searches
 * and ancestor comparisons all build on that sorting. Additions go through insertChild and
 * removals through detachChild, which keep the parent link, the optional name index and the tree
 * version in step and run the enter and exit hooks. Those hooks may change the tree while it is
 * being walked, so the walks run over snapshots. Actions and updates are handed to the director's
 * managers.
 */
#include "engine/scene/Node.h"
#include "engine/core/Create.h"

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/NodeNameIndex.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numbers>
#include <utility>

namespace engine {

namespace {
// One counter serves all nodes, so arrival numbers are unique and a later insertion has the higher
// one. The first number given is 1.
uint64_t nextOrderOfArrival() {
    static uint64_t counter = 0;
    return ++counter;
}
} // namespace

// Goes up when a node is attached, detached, entered, exited or moved in z, so an unchanged value
// means the order and the running state are as they were.
uint64_t Node::s_treeVersion = 0;

Node::Node() = default;

// The managers hold this node as a target, so it is withdrawn from them before its memory goes.
Node::~Node() {
    Director& director = Director::instance();
    if (m_actionCount > 0) {
        director.getActionManager().removeAllActionsFromTarget(this);
    }
    if (m_updateScheduled) {
        director.getScheduler().unscheduleUpdate(this);
    }
    director.getEventDispatcher().removeEventListenersForTarget(this);
    // A child may outlive this node through another reference; its raw parent pointer must not be
    // left dangling.
    for (const RefPtr<Node>& child : m_children) {
        child->m_parent = nullptr;
    }
}

Node* Node::create() {
    return engine::create<Node>();
}

void Node::setName(const std::string& name) {
    if (name == m_name) {
        return;
    }
    // The new name is in place before the index is told, so the old one is passed along
    // separately: by then the sibling list already shows the new name.
    const std::string old = std::exchange(m_name, name);
    if (m_parent && m_parent->m_childNames) {
        m_parent->m_childNames->removed(this, old, m_parent->m_children);
        m_parent->m_childNames->added(this);
    }
}

void Node::setGlobalZOrder(float z) {
    if (z != m_globalZ) {
        m_globalZ = z;
        ++s_treeVersion;
    }
}

// Multiplies the opacities up to the root in floating point and rounds once at the end, so deep
// trees do not gather rounding errors. For example, 128 under a parent of 128 gives 128 * 128 /
// 255 = 64.25, shown as 64.
uint8_t Node::getDisplayedOpacity() const {
    float opacity = m_opacity;
    for (const Node* p = m_parent; p; p = p->m_parent) {
        opacity = opacity * p->m_opacity / 255.0f;
    }
    return static_cast<uint8_t>(std::lround(opacity));
}

void Node::setLocalZOrder(int z) {
    if (z == m_localZ) {
        return;
    }
    // Without a parent there is no list to re-sort; insertChild gives the arrival number later.
    Node* parent = m_parent;
    if (!parent) {
        m_localZ = z;
        return;
    }
    // Erasing drops the parent's reference, which may be the last one; this one keeps the node
    // alive until it is back in the list.
    RefPtr<Node> keep(this);
    auto& siblings = parent->m_children;
    siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                                [this](const RefPtr<Node>& n) { return n.get() == this; }));
    m_localZ = z;
    m_orderOfArrival = nextOrderOfArrival();
    // upper_bound finds the place after siblings of equal z, matching the fresh arrival number. A
    // node set to 1 among siblings at 0, 1, 1, 2 lands just before the 2. It stays attached
    // throughout, so no enter or exit hooks run.
    const auto at =
        std::upper_bound(siblings.begin(), siblings.end(), z,
                         [](int value, const RefPtr<Node>& n) { return value < n->m_localZ; });
    siblings.insert(at, keep);
    ++s_treeVersion;
    if (parent->m_childNames) {
        parent->m_childNames->moved(this, siblings);
    }
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->m_localZ : 0);
}

// A null child, one that already has a parent, or this node itself is ignored; a child must be
// removed from its old parent first.
void Node::addChild(Node* child, int localZOrder) {
    if (!child || child->m_parent || child == this) {
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) {
        // Set before the insertion so that the hooks run by insertChild already see the tag.
        child->m_tag = tag;
    }
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) {
        // Set before the insertion so that the name index and the child's enter hooks find the new
        // name.
        child->m_name = name;
    }
    addChild(child, localZOrder);
}

// Expects a child that addChild has already checked. The links, list and index are complete before
// any hook runs, so hooks can search the tree. Under a parent that is not running the child waits
// for the parent's own onEnter.
void Node::insertChild(Node* child, int localZOrder) {
    child->m_localZ = localZOrder;
    child->m_orderOfArrival = nextOrderOfArrival();
    child->m_parent = this;
    const auto at =
        std::upper_bound(m_children.begin(), m_children.end(), localZOrder,
                         [](int value, const RefPtr<Node>& n) { return value < n->m_localZ; });
    m_children.insert(at, RefPtr<Node>(child));
    ++s_treeVersion;
    if (m_childNames) {
        m_childNames->added(child);
    }
    onChildAdded(child);
    if (m_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// Compares pointers without following them, so null or a node that is not a direct child changes
// nothing.
void Node::removeChild(Node* child, bool cleanup) {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::detachChild(size_t index, bool cleanup) {
    // Holds the child through its exit, cleanup and erasure, since the list may own the last
    // reference.
    RefPtr<Node> child = m_children[index];
    // The exit hooks run while the child is still linked, so they can reach its parent and scene.
    if (child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) {
        child->cleanup();
    }
    // The child's exit may have changed the list; find it again.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) {
        (*it)->m_parent = nullptr;
        m_children.erase(it);
        ++s_treeVersion;
        if (m_childNames) {
            m_childNames->removed(child.get(), child->m_name, m_children);
        }
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) {
        m_parent->removeChild(this, cleanup);
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // The size is read afresh every round because exit hooks may add or remove children.
    while (!m_children.empty()) {
        detachChild(m_children.size() - 1, cleanup);
    }
}

Node* Node::getChildByName(std::string_view name) const {
    if (m_childNames) {
        return m_childNames->find(name);
    }
    // Above this many children the index is built at the first lookup, and from then on it answers
    // whatever the count becomes. That is why the methods that change children or names update it
    // when it exists.
    if (m_children.size() > kIndexedChildren) {
        m_childNames = std::make_unique<NodeNameIndex>(m_children);
        return m_childNames->find(name);
    }
    for (const RefPtr<Node>& child : m_children) {
        if (child->m_name == name) {
            return child.get();
        }
    }
    return nullptr;
}

namespace {

// The names of a path; false when one between the slashes is empty.
bool splitPath(std::string_view path, std::vector<std::string_view>& names) {
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string_view::npos ? path.size() : slash;
        if (end == start) {
            return false;
        }
        names.push_back(path.substr(start, end - start));
        if (slash == std::string_view::npos) {
            return true;
        }
        start = slash + 1;
    }
}

// names[at..] below `from`, each at any depth, breadth first.
Node* findDescendant(const Node* from, const std::vector<std::string_view>& names, size_t at) {
    std::deque<Node*> queue;
    for (const RefPtr<Node>& child : from->getChildren()) {
        queue.push_back(child.get());
    }
    while (!queue.empty()) {
        Node* node = queue.front();
        queue.pop_front();
        if (node->getName() == names[at]) {
            if (at + 1 == names.size()) {
                return node;
            }
            // A match whose subtree lacks the remaining names does not end the search. For "a/b",
            // if the first "a" has no "b" below it, the queue goes on to the next "a", including
            // one nested in the first.
            if (Node* found = findDescendant(node, names, at + 1)) {
                return found;
            }
        }
        for (const RefPtr<Node>& child : node->getChildren()) {
            queue.push_back(child.get());
        }
    }
    return nullptr;
}

} // namespace

Node* Node::getChildByPath(std::string_view path) const {
    if (path.empty()) {
        return const_cast<Node*>(this);
    }
    // A path with an empty name finds nothing, whatever the names before it find. Walked in
    // place, without a list of its names: a timeline looks up every track's node this way
    // each time it starts.
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos) {
        return nullptr;
    }
    const Node* node = this;
    for (;;) {
        const size_t slash = path.find('/');
        // Without a slash the position is npos, and substr then takes the whole remainder as the
        // last name.
        node = node->getChildByName(path.substr(0, slash));
        if (!node || slash == std::string_view::npos) {
            return const_cast<Node*>(node);
        }
        path.remove_prefix(slash + 1);
    }
}

Node* Node::findDescendantByPath(std::string_view path) const {
    std::vector<std::string_view> names;
    if (path.empty() || !splitPath(path, names)) {
        return nullptr;
    }
    return findDescendant(this, names, 0);
}

// With duplicate tags the first child in z order is returned.
Node* Node::getChildByTag(int tag) const {
    for (const RefPtr<Node>& child : m_children) {
        if (child->m_tag == tag) {
            return child.get();
        }
    }
    return nullptr;
}

// Null when the topmost ancestor is not a Scene, as in a detached subtree; a scene asked for its
// own gets itself.
Scene* Node::getScene() const {
    const Node* top = this;
    while (top->m_parent) {
        top = top->m_parent;
    }
    return dynamic_cast<Scene*>(const_cast<Node*>(top));
}

AffineTransform Node::getNodeToParentTransform() const {
    const float radians = m_rotation * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float ax = m_anchor.x * m_contentSize.width;
    const float ay = m_anchor.y * m_contentSize.height;
    // parent = position + R(S(p - anchor)), R clockwise.
    AffineTransform t;
    // With y upwards, a rotation of 90 gives c = 0 and s = 1, so the node's x axis maps to (0,
    // -1), a clockwise turn.
    t.a = c * m_scaleX;
    t.b = -s * m_scaleX;
    t.c = s * m_scaleY;
    t.d = c * m_scaleY;
    // Shifts the result so that the anchor lands exactly on the position. An unturned, unscaled
    // 100 x 50 node anchored at its centre and placed at (200, 100) gets tx = 150 and ty = 75.
    t.tx = m_position.x - (t.a * ax + t.c * ay);
    t.ty = m_position.y - (t.b * ax + t.d * ay);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // The order matters: the node's own transform applies first, then those of its ancestors from
    // the nearest outwards.
    for (const Node* p = m_parent; p; p = p->m_parent) {
        t = t.then(p->getNodeToParentTransform());
    }
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// In the parent's coordinates, from the content size alone; children reaching outside it are not
// counted.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(
        {0, 0, m_contentSize.width, m_contentSize.height});
}

void Node::onEnter() {
    // Set before the walk so that a child added by a hook enters through insertChild. The running
    // test below then keeps a child that was removed and added back from entering twice.
    m_running = true;
    ++s_treeVersion;
    // Children may be added or removed by an entering child; walk a snapshot.
    const std::vector<RefPtr<Node>> children = m_children;
    for (const RefPtr<Node>& child : children) {
        if (child->m_parent == this && !child->m_running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    const std::vector<RefPtr<Node>> children = m_children;
    for (const RefPtr<Node>& child : children) {
        if (child->m_parent == this) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    const std::vector<RefPtr<Node>> children = m_children;
    for (const RefPtr<Node>& child : children) {
        if (child->m_parent == this) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    // Children exit before this node stops running. The snapshot keeps removed ones alive, and the
    // parent test skips those that have left meanwhile.
    const std::vector<RefPtr<Node>> children = m_children;
    for (const RefPtr<Node>& child : children) {
        if (child->m_parent == this && child->m_running) {
            child->onExit();
        }
    }
    m_running = false;
    ++s_treeVersion;
}

// Stops actions and updates in the whole subtree but leaves the children attached.
void Node::cleanup() {
    stopAllActions();
    unscheduleUpdate();
    const std::vector<RefPtr<Node>> children = m_children;
    for (const RefPtr<Node>& child : children) {
        child->cleanup();
    }
}

Action* Node::runAction(Action* action) {
    if (!action) {
        return nullptr;
    }
    Director::instance().getActionManager().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (m_actionCount > 0) {
        Director::instance().getActionManager().removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
    Director::instance().getActionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    Director::instance().getActionManager().removeActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return m_actionCount > 0 ? static_cast<size_t>(m_actionCount) : 0;
}

void Node::scheduleUpdate() {
    // The flag makes repeated calls harmless and tells the destructor whether there is anything to
    // withdraw.
    if (!m_updateScheduled) {
        m_updateScheduled = true;
        Director::instance().getScheduler().scheduleUpdate(this);
    }
}

void Node::unscheduleUpdate() {
    if (m_updateScheduled) {
        m_updateScheduled = false;
        Director::instance().getScheduler().unscheduleUpdate(this);
    }
}

// Relies on the children being sorted by z: those below zero come before their parent, the rest
// after it. Children at -1, 0 and 2 give the subtree of -1, this node, then the subtrees of 0 and
// 2.
void Node::collectTreeOrder(std::vector<Node*>& out) {
    size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_localZ < 0; ++i) {
        m_children[i]->collectTreeOrder(out);
    }
    out.push_back(this);
    for (; i < m_children.size(); ++i) {
        m_children[i]->collectTreeOrder(out);
    }
}

// Must agree with the order insertChild and setLocalZOrder keep in the child list.
bool Node::siblingBefore(const Node* a, const Node* b) {
    return a->m_localZ != b->m_localZ ? a->m_localZ < b->m_localZ
                                      : a->m_orderOfArrival < b->m_orderOfArrival;
}

// Gives the answer collectTreeOrder's list would give, without building it; global z plays no
// part.
bool Node::isBeforeInTreeOrder(const Node* a, const Node* b) {
    if (a == b) {
        return false;
    }
    // The two chains of ancestors, from the root down, part below their last common node.
    std::vector<const Node*> chainA, chainB;
    for (const Node* n = a; n; n = n->m_parent) {
        chainA.push_back(n);
    }
    for (const Node* n = b; n; n = n->m_parent) {
        chainB.push_back(n);
    }
    auto itA = chainA.rbegin();
    auto itB = chainB.rbegin();
    while (itA != chainA.rend() && itB != chainB.rend() && *itA == *itB) {
        ++itA;
        ++itB;
    }
    if (itA == chainA.rend()) {
        // `a` is an ancestor of `b`: it comes first unless b's branch has a negative z.
        return (*itB)->m_localZ >= 0;
    }
    // The mirror case: `b` is the ancestor, so `a` comes first just when its branch below `b` has
    // a negative z.
    if (itB == chainB.rend()) {
        return (*itA)->m_localZ < 0;
    }
    return siblingBefore(*itA, *itB);
}

void Node::collectDrawOrder(std::vector<Node*>& out) {
    // Entries the caller already had in the list stay where they are; the sort starts after them.
    const size_t first = out.size();
    collectTreeOrder(out);
    // Stability keeps tree order among equal global z. Tree order P, A, B with global z 0, 1, 0
    // becomes P, B, A, so global z can lift a node out of its parent's place.
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
                     [](const Node* a, const Node* b) { return a->m_globalZ < b->m_globalZ; });
}

} // namespace engine

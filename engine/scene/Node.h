#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Action;
class NodeNameIndex;
class Scene;

// A node of the scene graph. A parent owns (retains) its children. Positions are in the
// parent's space; the anchor point (0..1 of the content size) is the point of the node that
// sits at its position and the pivot of its scale and rotation. Rotation is in degrees,
// clockwise. Main thread only.
//
// Lifecycle of a node in the running scene, in order: onEnter, onEnterTransitionDidFinish,
// onExitTransitionDidStart, onExit, cleanup. Overrides must call the base version.
class Node : public Ref {
public:
    static Node* create();
    // Two-phase construction: constructors only clear fields, init() builds.
    virtual bool init() { return true; }

    // ---- identity ----
    void setName(const std::string& name);
    [[nodiscard]] const std::string& getName() const { return m_name; }
    void setTag(int tag) { m_tag = tag; }
    [[nodiscard]] int getTag() const { return m_tag; }

    // ---- geometry ----
    void setPosition(Vec2 position) { m_position = position; }
    void setPosition(float x, float y) { m_position = {x, y}; }
    [[nodiscard]] Vec2 getPosition() const { return m_position; }
    void setAnchorPoint(Vec2 anchor) { m_anchor = anchor; }
    [[nodiscard]] Vec2 getAnchorPoint() const { return m_anchor; }
    virtual void setContentSize(Size size) { m_contentSize = size; }
    [[nodiscard]] Size getContentSize() const { return m_contentSize; }
    void setScale(float scale) { m_scaleX = m_scaleY = scale; }
    void setScaleX(float scale) { m_scaleX = scale; }
    void setScaleY(float scale) { m_scaleY = scale; }
    [[nodiscard]] float getScaleX() const { return m_scaleX; }
    [[nodiscard]] float getScaleY() const { return m_scaleY; }
    // The uniform scale; meaningful when x and y scale agree.
    [[nodiscard]] float getScale() const { return m_scaleX; }
    void setRotation(float degrees) { m_rotation = degrees; }
    [[nodiscard]] float getRotation() const { return m_rotation; }

    // ---- appearance ----
    virtual void setVisible(bool visible) { m_visible = visible; }
    [[nodiscard]] bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    [[nodiscard]] uint8_t getOpacity() const { return m_opacity; }
    // Own opacity times every ancestor's, as drawn.
    [[nodiscard]] uint8_t getDisplayedOpacity() const;
    void setLocalZOrder(int z);
    [[nodiscard]] int getLocalZOrder() const { return m_localZ; }
    void setGlobalZOrder(float z);
    [[nodiscard]] float getGlobalZOrder() const { return m_globalZ; }

    // ---- tree ----
    // Adding to a running parent enters the child at once.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    // Removing a running child makes it exit; with cleanup its actions and updates stop too.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    // Direct children only; the first of that name in draw order. One hash look-up once a node
    // has many children, however many it has.
    [[nodiscard]] Node* getChildByName(std::string_view name) const;
    [[nodiscard]] Node* getChildByTag(int tag) const;
    // The node at a path of names joined by "/" below this one, each name a direct child of the
    // one before ("panel/yes": the child "yes" of the child "panel"; the first of a name, as
    // getChildByName). "" is this node; a path with an empty name ("a//b", "/a", "a/") finds
    // nothing.
    [[nodiscard]] Node* getChildByPath(std::string_view path) const;
    // The same path with each name at any depth below the one before: the shallowest first,
    // breadth first (children in draw order), and a shallower node of a name that cannot
    // complete the path does not hide a deeper one that can. "" finds nothing.
    [[nodiscard]] Node* findDescendantByPath(std::string_view path) const;
    // Children in draw order: ascending local z, equal z by order of addition.
    [[nodiscard]] const std::vector<RefPtr<Node>>& getChildren() const { return m_children; }
    [[nodiscard]] size_t getChildrenCount() const { return m_children.size(); }
    [[nodiscard]] Node* getParent() const { return m_parent; }
    // The scene this node belongs to, or null.
    [[nodiscard]] Scene* getScene() const;

    // ---- spaces ----
    [[nodiscard]] AffineTransform getNodeToParentTransform() const;
    [[nodiscard]] AffineTransform getNodeToWorldTransform() const;
    [[nodiscard]] AffineTransform getWorldToNodeTransform() const;
    [[nodiscard]] Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    [[nodiscard]] Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The node's content rectangle in its parent's space (anchor, scale and rotation applied).
    [[nodiscard]] Rect getBoundingBox() const;

    // ---- lifecycle ----
    [[nodiscard]] bool isRunning() const { return m_running; }
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this node's actions and updates, and those of its children.
    virtual void cleanup();

    // ---- actions ----
    // Starts `action` on this node (the action is retained). It is first stepped in the tick
    // after this call, and only while the node is running.
    Action* runAction(Action* action);
    // Stops the actions of this node only; children keep theirs.
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    [[nodiscard]] size_t getNumberOfRunningActions() const;

    // ---- per-frame update ----
    // update(dt) is called every tick while the node is running.
    void scheduleUpdate();
    void unscheduleUpdate();
    [[nodiscard]] bool isUpdateScheduled() const { return m_updateScheduled; }
    virtual void update(float /*dt*/) {}

    // Global draw order of the tree under this node: negative-z children, the node, the other
    // children; then a stable sort by global z-order. Input goes in the reverse order.
    void collectDrawOrder(std::vector<Node*>& out);
    // Whether `a` comes before `b` in the tree order collectDrawOrder starts from (global z
    // aside), both in one tree; costs their depth, not the tree's size. False for a == b.
    [[nodiscard]] static bool isBeforeInTreeOrder(const Node* a, const Node* b);
    // A count that changes whenever any tree's shape or order does: a child added, removed or
    // moved by its local z, a global z set, a node entering or leaving the stage. What is
    // derived from the order (the input's listener order) is kept while it stays the same.
    [[nodiscard]] static uint64_t treeVersion() { return s_treeVersion; }

    // Book-keeping of the action manager (number of actions attached to this node).
    void adjustActionCount(int delta) { m_actionCount += delta; }

protected:
    friend class CreateAccess;
    Node();
    ~Node() override;

    // Called with the child tree in place, before it enters; for subclasses that track children.
    virtual void onChildAdded(Node* /*child*/) {}

private:
    friend class NodeNameIndex;
    // Children beyond this many get a name index; fewer are scanned.
    static constexpr size_t kIndexedChildren = 16;
    static uint64_t s_treeVersion;

    // Whether sibling `a` is drawn before sibling `b` (local z, then order of arrival).
    [[nodiscard]] static bool siblingBefore(const Node* a, const Node* b);
    void insertChild(Node* child, int localZOrder);
    void detachChild(size_t index, bool cleanup);
    void collectTreeOrder(std::vector<Node*>& out);

    // First, together: the action manager reads m_running and moves read and write the
    // position of every node in every frame.
    bool m_running = false;
    Vec2 m_position;
    std::string m_name;
    int m_tag = -1;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    float m_rotation = 0;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    int m_localZ = 0;
    float m_globalZ = 0;
    uint64_t m_orderOfArrival = 0;

    Node* m_parent = nullptr;
    std::vector<RefPtr<Node>> m_children;
    // Built by the first look-up by name among many children, then kept up to date.
    mutable std::unique_ptr<NodeNameIndex> m_childNames;
    bool m_updateScheduled = false;
    int m_actionCount = 0;
};

} // namespace engine

#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/input/Event.h"
#include "engine/input/KeyCode.h"

#include <functional>
#include <vector>

namespace engine {

class Node;
class Touch;

// A receiver of input events, registered with the event dispatcher either at a node's
// scene-graph priority (it then follows the node: skipped while the node is not running,
// removed when the node is destroyed) or at a fixed priority.
class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard, Acceleration };

    [[nodiscard]] Type getType() const { return m_type; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    [[nodiscard]] bool isEnabled() const { return m_enabled; }
    [[nodiscard]] bool isRegistered() const { return m_registered; }
    // The node of a scene-graph priority listener, null for a fixed one or once it is gone.
    [[nodiscard]] Node* getSceneGraphNode() const;
    [[nodiscard]] int getFixedPriority() const { return m_fixedPriority; }

protected:
    explicit EventListener(Type type) : m_type(type) {}

private:
    friend class EventDispatcher;
    Type m_type;
    bool m_enabled = true;
    bool m_registered = false;
    WeakPtr<Node> m_node;
    const Node* m_nodeKey = nullptr; // identity for removal while the node is being destroyed
    int m_fixedPriority = 0;
};

// One touch at a time: a touch is offered to onTouchBegan, and only a listener that claims it
// (returns true) gets its moves, end or cancellation. A swallowing listener's claim hides the
// touch from every listener after it.
class EventListenerTouchOneByOne : public EventListener {
public:
    static EventListenerTouchOneByOne* create();

    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    [[nodiscard]] bool isSwallowTouches() const { return m_swallow; }
    // Touches this listener claimed whose end or cancellation it has not been given yet.
    [[nodiscard]] size_t getClaimedTouchCount() const { return m_claimedTouches.size(); }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

private:
    friend class EventDispatcher;
    friend class CreateAccess;
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    bool init() { return true; }
    [[nodiscard]] bool hasClaimed(int touchId) const;
    void releaseClaim(int touchId);

    bool m_swallow = false;
    std::vector<int> m_claimedTouches;
};

class EventListenerKeyboard : public EventListener {
public:
    static EventListenerKeyboard* create();

    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

private:
    friend class CreateAccess;
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
    bool init() { return true; }
};

class EventListenerAcceleration : public EventListener {
public:
    static EventListenerAcceleration* create(std::function<void(Acceleration*, Event*)> callback);

    std::function<void(Acceleration*, Event*)> onAcceleration;

private:
    friend class CreateAccess;
    EventListenerAcceleration() : EventListener(Type::Acceleration) {}
    bool init(std::function<void(Acceleration*, Event*)> callback) {
        onAcceleration = std::move(callback);
        return true;
    }
};

} // namespace engine

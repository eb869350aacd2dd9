/*
 * Keeps the registered listeners and hands each touch, key or acceleration event to those of the
 * matching type. A dispatch takes its order from orderedListeners, which reuses a cached list or
 * has buildOrder make one, then walks it and asks mayReceive just before calling a handler, since
 * earlier handlers can change registrations, enabling or the tree midway. Changes to m_listeners
 * end in listenersChanged, which drops the cached orders while a loop in progress keeps its shared
 * copy. Touches carry state between events: Began records a claim by touch id in the listener, and
 * the later phases go by that claim.
 */
#include "engine/input/EventDispatcher.h"

#include "engine/core/Trace.h"
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

uint64_t EventDispatcher::s_listenersVersion = 0;
uint64_t EventDispatcher::s_claimsMade = 0;

const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
    case TouchPhase::Began:
        return "began";
    case TouchPhase::Moved:
        return "moved";
    case TouchPhase::Ended:
        return "ended";
    case TouchPhase::Cancelled:
        return "cancelled";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "?";
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || listener->m_registered) {
        return;
    }
    listener->m_registered = true;
    listener->m_node = WeakPtr<Node>(node);
    // The weak pointer tells whether the node still exists; the raw key next to it is only
    // compared, never dereferenced.
    listener->m_nodeKey = node;
    // Zero marks a scene-graph listener: buildOrder and mayReceive tell the two kinds apart by
    // this number alone.
    listener->m_fixedPriority = 0;
    m_listeners.emplace_back(listener);
    listenersChanged();
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    // Priority 0 would make buildOrder take the listener for a scene-graph one without a node, and
    // it would get nothing. A refused call changes nothing and reports nothing.
    if (!listener || priority == 0 || listener->m_registered) {
        return;
    }
    listener->m_registered = true;
    listener->m_node = WeakPtr<Node>();
    listener->m_nodeKey = nullptr;
    listener->m_fixedPriority = priority;
    m_listeners.emplace_back(listener);
    listenersChanged();
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    const auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                                 [listener](const auto& l) { return l.get() == listener; });
    // A null or unknown listener matches nothing, so the cached orders and the version stay as
    // they are.
    if (it != m_listeners.end()) {
        (*it)->m_registered = false;
        m_listeners.erase(it);
        listenersChanged();
    }
}

void EventDispatcher::removeEventListenersForTarget(const Node* node) {
    // Called by every node's destructor: most have no listener, and keep the order.
    const size_t removed = std::erase_if(m_listeners, [node](const RefPtr<EventListener>& l) {
        // Fixed-priority listeners carry a null key, so `node` must not be null here: null would
        // match all of them.
        if (l->m_nodeKey != node) {
            return false;
        }
        l->m_registered = false;
        return true;
    });
    if (removed > 0) {
        listenersChanged();
    }
}

void EventDispatcher::removeAllEventListeners() {
    // Handlers may be running; the dispatch loops hold their own references.
    std::vector<RefPtr<EventListener>> removed;
    // The member is empty before any flag changes, and `removed` holds the listeners until the
    // function returns, so they outlive the reset of the cached orders below.
    removed.swap(m_listeners);
    for (const RefPtr<EventListener>& listener : removed) {
        listener->m_registered = false;
    }
    listenersChanged();
}

void EventDispatcher::listenersChanged() {
    ++s_listenersVersion;
    // Dropped at once, so that no order holds a listener that is no longer registered.
    for (CachedOrder& cached : m_cached) {
        cached.order.reset();
    }
}

std::vector<EventListener*> EventDispatcher::getListeners() const {
    std::vector<EventListener*> out;
    out.reserve(m_listeners.size());
    for (const RefPtr<EventListener>& listener : m_listeners) {
        out.push_back(listener.get());
    }
    return out;
}

std::shared_ptr<const EventDispatcher::Order>
EventDispatcher::orderedListeners(EventListener::Type type, Node* sceneRoot) {
    // The type's number is the index, so kListenerTypes must grow with EventListener::Type; at()
    // throws for a type beyond the array.
    CachedOrder& cached = m_cached.at(static_cast<size_t>(type));
    // Enabling or disabling a listener is not part of this test and does not rebuild the order;
    // mayReceive looks at it on delivery instead.
    if (!cached.order || cached.treeVersion != Node::treeVersion() ||
        cached.sceneRoot != sceneRoot) {
        cached.order = std::make_shared<const Order>(buildOrder(type, sceneRoot));
        cached.treeVersion = Node::treeVersion();
        cached.sceneRoot = sceneRoot;
    }
    // Returned as a shared pointer so that a handler which adds or removes a listener, and thereby
    // resets the cached one, does not free the list being walked.
    return cached.order;
}

namespace {

// A scene-graph listener with what its place depends on.
struct GraphEntry {
    RefPtr<EventListener> listener;
    const Node* node;
};

// Whether the node is on the stage inside the running scene.
bool inRunningScene(const Node* node, const Node* sceneRoot) {
    if (!node || !node->isRunning()) {
        return false;
    }
    const Node* top = node;
    // Climbs to the root, one step per ancestor. The top is never null, so with a null sceneRoot
    // no scene-graph listener is placed.
    while (top->getParent()) {
        top = top->getParent();
    }
    return top == sceneRoot;
}

// Input goes from the topmost drawn node down: a higher global z first, then the later in the
// tree order.
bool drawnAbove(const Node* a, const Node* b) {
    if (a->getGlobalZOrder() != b->getGlobalZOrder()) {
        return a->getGlobalZOrder() > b->getGlobalZOrder();
    }
    // The arguments are swapped to reverse the tree order: with equal global z, if b comes before
    // a in the tree, a gets the input first.
    return Node::isBeforeInTreeOrder(b, a);
}

} // namespace

// Splits the listeners of one type into three groups, sorts each and joins them. Registered as 2,
// -1, a node's and -5, they come out as -5, -1, the node's, 2. Stable sorting leaves equal
// priorities in registration order.
EventDispatcher::Order EventDispatcher::buildOrder(EventListener::Type type,
                                                   Node* sceneRoot) const {
    Order below, above;
    std::vector<GraphEntry> graph;
    for (const RefPtr<EventListener>& listener : m_listeners) {
        if (listener->m_type != type) {
            continue;
        }
        if (listener->m_fixedPriority < 0) {
            below.push_back(listener);
        } else if (listener->m_fixedPriority > 0) {
            above.push_back(listener);
        } else if (const Node* node = listener->m_node.get(); inRunningScene(node, sceneRoot)) {
            // Listeners of nodes outside the running scene, or not running, get nothing.
            graph.push_back({listener, node});
        }
    }
    const auto byPriority = [](const RefPtr<EventListener>& a, const RefPtr<EventListener>& b) {
        return a->m_fixedPriority < b->m_fixedPriority;
    };
    std::stable_sort(below.begin(), below.end(), byPriority);
    std::stable_sort(above.begin(), above.end(), byPriority);
    // Only the listeners' nodes are placed, each by its chain of ancestors: the cost is the
    // listeners', whatever else the tree holds. Listeners of one node keep their registration
    // order.
    std::stable_sort(graph.begin(), graph.end(), [](const GraphEntry& a, const GraphEntry& b) {
        return drawnAbove(a.node, b.node);
    });
    // `below` becomes the result, so room for all three groups is made once.
    below.reserve(below.size() + graph.size() + above.size());
    for (GraphEntry& entry : graph) {
        below.push_back(std::move(entry.listener));
    }
    below.insert(below.end(), above.begin(), above.end());
    return below;
}

namespace {
// Scene-graph listeners whose node left the stage during this dispatch are skipped too.
bool mayReceive(const EventListener& listener) {
    if (!listener.isRegistered() || !listener.isEnabled()) {
        return false;
    }
    // A fixed-priority listener has no node to check.
    if (listener.getFixedPriority() != 0) {
        return true;
    }
    const Node* node = listener.getSceneGraphNode();
    // The node is null here once it has been destroyed.
    return node && node->isRunning();
}
} // namespace

void EventDispatcher::dispatchTouch(TouchPhase phase, Touch* touch, Node* sceneRoot) {
    if (Trace::enabled()) {
        Trace::emit("touch", {{"phase", touchPhaseName(phase)},
                              {"x", touch->getLocation().x},
                              {"y", touch->getLocation().y}});
    }
    Event event(Event::Type::Touch);
    const std::shared_ptr<const Order> order =
        orderedListeners(EventListener::Type::TouchOneByOne, sceneRoot);
    for (const RefPtr<EventListener>& base : *order) {
        // The cast relies on buildOrder having kept only listeners of the requested type.
        auto* listener = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (phase == TouchPhase::Began) {
            if (!mayReceive(*listener)) {
                continue;
            }
            const bool claimed = listener->onTouchBegan && listener->onTouchBegan(touch, &event);
            // The handler may have removed its own listener; no claim is then recorded, but a
            // swallowing one still ends the loop below.
            if (claimed && listener->isRegistered()) {
                listener->m_claimedTouches.push_back(touch->getId());
                ++s_claimsMade;
            }
            if ((claimed && listener->m_swallow) || event.isStopped()) {
                break;
            }
            continue;
        }
        if (!listener->hasClaimed(touch->getId())) {
            continue;
        }
        const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
        // Released before the handler runs, so the handler already sees the touch gone from the
        // claimed count, and a listener that mayReceive turns away gives up its claim too.
        if (ends) {
            listener->releaseClaim(touch->getId());
        }
        if (mayReceive(*listener)) {
            // A reference to the listener's own function, not a copy; `order` keeps the listener
            // alive even if the handler removes it.
            const auto& handler = phase == TouchPhase::Moved   ? listener->onTouchMoved
                                  : phase == TouchPhase::Ended ? listener->onTouchEnded
                                                               : listener->onTouchCancelled;
            if (handler) {
                handler(touch, &event);
            }
        }
        // Only claimants get this far, including one that was just turned away: a disabled
        // swallowing listener still hides the touch from the rest.
        if (listener->m_swallow || event.isStopped()) {
            break;
        }
    }
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed, Node* sceneRoot) {
    // Only the release is traced, so a press and its release give one line.
    if (!pressed && Trace::enabled()) {
        Trace::emit("key", {{"code", keyName(code)}});
    }
    Event event(Event::Type::Keyboard);
    const std::shared_ptr<const Order> order =
        orderedListeners(EventListener::Type::Keyboard, sceneRoot);
    for (const RefPtr<EventListener>& base : *order) {
        auto* listener = static_cast<EventListenerKeyboard*>(base.get());
        if (!mayReceive(*listener)) {
            continue;
        }
        const auto& handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (handler) {
            handler(code, &event);
        }
        if (event.isStopped()) {
            break;
        }
    }
}

void EventDispatcher::dispatchAcceleration(const Acceleration& acceleration, Node* sceneRoot) {
    Event event(Event::Type::Acceleration);
    // Handlers get a pointer they can write through. The copy protects the caller's value, but a
    // change by one listener is seen by those after it.
    Acceleration value = acceleration;
    const std::shared_ptr<const Order> order =
        orderedListeners(EventListener::Type::Acceleration, sceneRoot);
    for (const RefPtr<EventListener>& base : *order) {
        auto* listener = static_cast<EventListenerAcceleration*>(base.get());
        if (!mayReceive(*listener)) {
            continue;
        }
        if (listener->onAcceleration) {
            listener->onAcceleration(&value, &event);
        }
        if (event.isStopped()) {
            break;
        }
    }
}

} // namespace engine

#pragma once

#include "engine/core/RefPtr.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Node;
class Touch;

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Delivers input to listeners. Order: fixed priorities below zero (lowest first), then
// scene-graph listeners from the topmost node down (the reverse of draw order), then fixed
// priorities above zero. Listeners may be added or removed, all of them too, from inside any
// handler: an event goes to the listeners registered when its dispatch began that are still
// registered when their turn comes. Main thread only.
class EventDispatcher {
public:
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // `priority` must not be 0 (reserved for scene-graph listeners).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(const Node* node);
    void removeAllEventListeners();

    // Registered listeners, in registration order.
    [[nodiscard]] std::vector<EventListener*> getListeners() const;
    [[nodiscard]] size_t getListenerCount() const { return m_listeners.size(); }

    // Counters of the whole process (every dispatcher, one after another), for a watcher that
    // keeps what it learnt of the listeners until one moves: the first whenever a listener is
    // added or removed, the second whenever a touch listener claims a touch.
    [[nodiscard]] static uint64_t listenersVersion() { return s_listenersVersion; }
    [[nodiscard]] static uint64_t claimsMade() { return s_claimsMade; }

    // Input arrives here from the director, already in GL/design points; `sceneRoot` is the
    // running scene whose nodes decide the scene-graph order.
    void dispatchTouch(TouchPhase phase, Touch* touch, Node* sceneRoot);
    void dispatchKey(KeyCode code, bool pressed, Node* sceneRoot);
    void dispatchAcceleration(const Acceleration& acceleration, Node* sceneRoot);

private:
    using Order = std::vector<RefPtr<EventListener>>;
    // The listeners of one type in the order an event goes to them. Kept until a listener is
    // added or removed, the scene changes or any tree changes shape or order (so a touch costs
    // what its listeners cost, not what the tree holds); a dispatch holds its own copy, which
    // a handler's changes leave as it is.
    std::shared_ptr<const Order> orderedListeners(EventListener::Type type, Node* sceneRoot);
    [[nodiscard]] Order buildOrder(EventListener::Type type, Node* sceneRoot) const;
    void listenersChanged();

    struct CachedOrder {
        std::shared_ptr<const Order> order;
        uint64_t treeVersion = 0;
        const Node* sceneRoot = nullptr;
    };
    static constexpr size_t kListenerTypes = 3;
    std::array<CachedOrder, kListenerTypes> m_cached;
    std::vector<RefPtr<EventListener>> m_listeners;
    static uint64_t s_listenersVersion;
    static uint64_t s_claimsMade;
};

[[nodiscard]] const char* touchPhaseName(TouchPhase phase);

} // namespace engine

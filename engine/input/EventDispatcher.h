#pragma once

#include "engine/core/RefPtr.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"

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

    // Input arrives here from the director, already in GL/design points; `sceneRoot` is the
    // running scene whose nodes decide the scene-graph order.
    void dispatchTouch(TouchPhase phase, Touch* touch, Node* sceneRoot);
    void dispatchKey(KeyCode code, bool pressed, Node* sceneRoot);
    void dispatchAcceleration(const Acceleration& acceleration, Node* sceneRoot);

private:
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type,
                                                        Node* sceneRoot) const;
    std::vector<RefPtr<EventListener>> m_listeners;
};

[[nodiscard]] const char* touchPhaseName(TouchPhase phase);

} // namespace engine

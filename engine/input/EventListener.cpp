/*
 * Gives listeners their factories and the bookkeeping of claimed touch ids that the dispatcher
 * uses to route a touch's later phases.
 */
#include "engine/input/EventListener.h"
#include "engine/core/Create.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

Node* EventListener::getSceneGraphNode() const {
    return m_node.get();
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    // The engine:: is needed: inside this class a plain create names the static member.
    return engine::create<EventListenerTouchOneByOne>();
}

bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
    return std::find(m_claimedTouches.begin(), m_claimedTouches.end(), touchId) !=
           m_claimedTouches.end();
}

void EventListenerTouchOneByOne::releaseClaim(int touchId) {
    // An id that is not claimed is ignored.
    std::erase(m_claimedTouches, touchId);
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    return engine::create<EventListenerKeyboard>();
}

EventListenerAcceleration*
EventListenerAcceleration::create(std::function<void(Acceleration*, Event*)> callback) {
    return engine::create<EventListenerAcceleration>(std::move(callback));
}

} // namespace engine

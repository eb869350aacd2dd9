#include "engine/input/EventListener.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

Node* EventListener::getSceneGraphNode() const {
    return m_node.get();
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* listener = new EventListenerTouchOneByOne();
    listener->autorelease();
    return listener;
}

bool EventListenerTouchOneByOne::hasClaimed(int touchId) const {
    return std::find(m_claimedTouches.begin(), m_claimedTouches.end(), touchId) !=
           m_claimedTouches.end();
}

void EventListenerTouchOneByOne::releaseClaim(int touchId) {
    std::erase(m_claimedTouches, touchId);
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* listener = new EventListenerKeyboard();
    listener->autorelease();
    return listener;
}

EventListenerAcceleration*
EventListenerAcceleration::create(std::function<void(Acceleration*, Event*)> callback) {
    auto* listener = new EventListenerAcceleration();
    listener->onAcceleration = std::move(callback);
    listener->autorelease();
    return listener;
}

} // namespace engine

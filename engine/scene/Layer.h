#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Touch;
class Event;
struct Acceleration;

// A full-screen node with overridable input handlers. The layer registers no listener by
// itself: screens create their listeners and route them to these handlers.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch* /*touch*/, Event* /*event*/) { return false; }
    virtual void onTouchMoved(Touch* /*touch*/, Event* /*event*/) {}
    virtual void onTouchEnded(Touch* /*touch*/, Event* /*event*/) {}
    virtual void onTouchCancelled(Touch* /*touch*/, Event* /*event*/) {}
    virtual void onAcceleration(Acceleration* /*acceleration*/, Event* /*event*/) {}

protected:
    friend class CreateAccess;
    Layer() = default;
};

} // namespace engine

#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

// Moves the target by an offset. Relative moves add up: two moves running on one node at once
// both take effect, and a position set by someone else meanwhile is kept and moved from.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(double duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    MoveBy(double duration, Vec2 delta) : ActionInterval(duration), m_delta(delta) {}
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;
};

} // namespace engine

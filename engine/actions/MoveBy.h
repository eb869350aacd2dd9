#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"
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
    friend class CreateAccess;
    MoveBy() = default;
    bool init(double duration, Vec2 delta) {
        m_delta = delta;
        return initWithDuration(duration);
    }
    Vec2 m_delta;
    Vec2 m_start;
    Vec2 m_previous;
};

} // namespace engine

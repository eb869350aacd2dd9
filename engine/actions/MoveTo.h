#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"

namespace engine {

// Moves the target to an absolute position, from where it is when the move starts.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(double duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    MoveTo(double duration, Vec2 position) : ActionInterval(duration), m_end(position) {}
    Vec2 m_end;
    Vec2 m_start;
};

} // namespace engine

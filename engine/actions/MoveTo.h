#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"
#include "engine/core/Geometry.h"

namespace engine {

// Moves the target to an absolute position, from where it is when the move starts.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(double duration, Vec2 position);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    friend class CreateAccess;
    MoveTo() = default;
    bool init(double duration, Vec2 position) {
        m_end = position;
        return initWithDuration(duration);
    }
    Vec2 m_end;
    Vec2 m_start;
};

} // namespace engine

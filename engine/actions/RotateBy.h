#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"

namespace engine {

// Turns the target by an angle in degrees (clockwise), from its rotation at the start.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    friend class CreateAccess;
    RotateBy() = default;
    bool init(double duration, float degrees) {
        m_angle = degrees;
        return initWithDuration(duration);
    }
    float m_angle = 0;
    float m_start = 0;
};

} // namespace engine

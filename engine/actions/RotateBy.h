#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Turns the target by an angle in degrees (clockwise), from its rotation at the start.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(double duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    RotateBy(double duration, float degrees) : ActionInterval(duration), m_angle(degrees) {}
    float m_angle;
    float m_start = 0;
};

} // namespace engine

#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Moves a progress display's percentage to a value, from where it is when the action starts.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(double duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    ProgressTo(double duration, float percentage) : ActionInterval(duration), m_end(percentage) {}
    float m_end;
    float m_start = 0;
};

} // namespace engine

#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"

namespace engine {

// Moves a progress display's percentage to a value, from where it is when the action starts.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(double duration, float percentage);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    friend class CreateAccess;
    ProgressTo() = default;
    bool init(double duration, float percentage) {
        m_end = percentage;
        return initWithDuration(duration);
    }
    float m_end = 0;
    float m_start = 0;
};

} // namespace engine

#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"
#include "engine/core/RefPtr.h"

#include <initializer_list>
#include <vector>

namespace engine {

// Runs its actions together; finishes when the longest has finished.
class Spawn : public Action {
public:
    static Spawn* create(std::initializer_list<Action*> actions);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    [[nodiscard]] double getDuration() const override { return m_duration; }

private:
    friend class CreateAccess;
    Spawn() = default;
    bool init(std::initializer_list<Action*> actions);
    std::vector<RefPtr<Action>> m_actions;
    double m_duration = 0; // the parts' durations are fixed: the longest is kept
};

} // namespace engine

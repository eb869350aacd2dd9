#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"
#include "engine/core/RefPtr.h"

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

// Runs its actions one after the other. The time an action leaves over when it finishes goes
// to the next one within the same tick, so a chain of delays and call-backs never drifts.
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    [[nodiscard]] double getDuration() const override { return m_duration; }

private:
    friend class CreateAccess;
    Sequence() = default;
    bool init(const std::vector<Action*>& actions);
    // Makes the part at `index` the running one and starts it; past the end, none runs.
    void startPart(size_t index);

    std::vector<RefPtr<Action>> m_actions;
    size_t m_index = 0;    // of the running part, m_runningPart
    double m_duration = 0; // the parts' durations are fixed: their sum is kept
};

} // namespace engine

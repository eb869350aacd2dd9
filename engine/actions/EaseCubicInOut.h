#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"
#include "engine/core/RefPtr.h"

namespace engine {

// Pure easing curve: slow start, fast middle, slow end; 0 -> 0, 0.5 -> 0.5, 1 -> 1.
[[nodiscard]] float easeCubicInOut(float t);

// Plays an interval action along the cubic in-out curve.
class EaseCubicInOut : public ActionInterval {
public:
    static EaseCubicInOut* create(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void update(float progress) override;
    void stop() override;

private:
    friend class CreateAccess;
    EaseCubicInOut() = default;
    bool init(ActionInterval* inner);
    RefPtr<ActionInterval> m_inner;
};

} // namespace engine

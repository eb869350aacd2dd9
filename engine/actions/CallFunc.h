#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"

#include <functional>

namespace engine {

// Calls a function once, in the tick in which the action is reached.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

protected:
    void execute() override;

private:
    friend class CreateAccess;
    CallFunc() = default;
    bool init(std::function<void()> function) {
        m_function = std::move(function);
        return true;
    }
    std::function<void()> m_function;
};

} // namespace engine

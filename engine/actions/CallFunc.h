#pragma once

#include "engine/actions/Action.h"

#include <functional>

namespace engine {

// Calls a function once, in the tick in which the action is reached.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> function);

protected:
    void execute() override;

private:
    explicit CallFunc(std::function<void()> function) : m_function(std::move(function)) {}
    std::function<void()> m_function;
};

} // namespace engine

#include "engine/actions/CallFunc.h"

#include "engine/core/RefPtr.h"

namespace engine {

CallFunc* CallFunc::create(std::function<void()> function) {
    return engine::create<CallFunc>(std::move(function));
}

void CallFunc::execute() {
    if (m_function) {
        // The call may stop this action (and so release it); keep it alive until we return.
        RefPtr<CallFunc> keep(this);
        m_function();
    }
}

} // namespace engine

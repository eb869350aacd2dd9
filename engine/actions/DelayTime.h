#pragma once

#include "engine/actions/Action.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double seconds);
    void update(float) override {}

private:
    explicit DelayTime(double seconds) : ActionInterval(seconds) { skipUpdates(); }
};

} // namespace engine

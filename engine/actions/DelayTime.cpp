#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(double seconds) {
    auto* action = new DelayTime(seconds);
    action->autorelease();
    return action;
}

} // namespace engine

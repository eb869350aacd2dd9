/*
 * An interval that only lets time pass: the base class counts the seconds, and the constructor
 * switches progress updates off.
 */
#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"

namespace engine {

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(double seconds);
    void update(float) override {}

private:
    friend class CreateAccess;
    DelayTime() { skipUpdates(); }
    bool init(double seconds) { return initWithDuration(seconds); }
};

} // namespace engine

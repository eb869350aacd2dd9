/*
 * Makes a delay whose length is fixed at creation.
 */
#include "engine/actions/DelayTime.h"

namespace engine {

DelayTime* DelayTime::create(double seconds) {
    return engine::create<DelayTime>(seconds);
}

} // namespace engine

/*
 * Ends actions and hands back the time they did not need.
 */
#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::stop() {
    m_target = nullptr;
}

double ActionInterval::step(double dt) {
    m_elapsed += dt;
    if (!finishesAt(m_elapsed)) {
        showProgress();
        return 0;
    }
    if (m_showsProgress) {
        update(1.0f);
    }
    m_done = true;
    // With 0.02 s left and a dt of 0.05 this returns 0.03; a finish within the epsilon before the
    // deadline gives 0, not a negative rest.
    return std::max(0.0, m_elapsed - m_duration);
}

double ActionInstant::step(double dt) {
    m_done = true;
    execute();
    return dt;
}

} // namespace engine

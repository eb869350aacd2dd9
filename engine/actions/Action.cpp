#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_done = false;
}

void Action::stop() {
    m_target = nullptr;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
}

double ActionInterval::step(double dt) {
    if (stepIfNotFinishing(dt)) {
        return 0;
    }
    m_elapsed += dt;
    if (m_showsProgress) {
        update(1.0f);
    }
    m_done = true;
    return std::max(0.0, m_elapsed - m_duration);
}

double ActionInstant::step(double dt) {
    m_done = true;
    execute();
    return dt;
}

} // namespace engine

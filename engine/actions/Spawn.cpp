/*
 * Advances several actions by the same time step and reports as unused only what the last finisher
 * left over.
 */
#include "engine/actions/Spawn.h"

#include <algorithm>

namespace engine {

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    return engine::create<Spawn>(actions);
}

bool Spawn::init(std::initializer_list<Action*> actions) {
    for (Action* action : actions) {
        if (action) {
            m_actions.emplace_back(action);
            m_duration = std::max(m_duration, action->getDuration());
        }
    }
    return true;
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (const RefPtr<Action>& action : m_actions) {
        action->startWithTarget(target);
    }
}

double Spawn::step(double dt) {
    bool allDone = true;
    // With dt 0.5, parts returning 0.3 and 0.1 unused leave 0.1. With no parts, all of dt is
    // returned.
    double leftover = dt;
    for (const RefPtr<Action>& action : m_actions) {
        if (action->isDone()) {
            continue;
        }
        const double unused = action->advance(dt);
        // Advancing a part can stop this spawn; the remaining parts must then not be advanced.
        if (!m_target) {
            return 0;
        }
        if (action->isDone()) {
            leftover = std::min(leftover, unused);
        } else {
            allDone = false;
        }
    }
    if (!allDone) {
        return 0;
    }
    m_done = true;
    return leftover;
}

void Spawn::stop() {
    for (const RefPtr<Action>& action : m_actions) {
        // Parts that finished by themselves are not stopped again.
        if (!action->isDone()) {
            action->stop();
        }
    }
    Action::stop();
}

} // namespace engine

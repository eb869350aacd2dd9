#include "engine/actions/Sequence.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    return engine::create<Sequence>(actions);
}

bool Sequence::init(const std::vector<Action*>& actions) {
    for (Action* action : actions) {
        if (action) {
            m_actions.emplace_back(action);
            m_duration += action->getDuration();
        }
    }
    return true;
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    startPart(0);
}

void Sequence::startPart(size_t index) {
    m_index = index;
    m_runningPart = index < m_actions.size() ? m_actions[index].get() : nullptr;
    if (m_runningPart) {
        m_runningPart->startWithTarget(m_target);
    }
}

double Sequence::step(double dt) {
    // We get here when advance() found no short cut through this sequence, so there is none
    // through its running part either: that part goes straight to step(). A part started here
    // with time left over may take one.
    Action* current = m_runningPart;
    double remaining = current ? current->step(dt) : dt;
    while (current) {
        if (!m_target) {
            return 0; // stopped from inside one of its call-backs
        }
        if (!current->isDone()) {
            return 0;
        }
        startPart(m_index + 1);
        current = m_runningPart;
        if (current) {
            remaining = current->advance(remaining);
        }
    }
    m_done = true;
    return remaining;
}

void Sequence::stop() {
    if (m_runningPart) {
        m_runningPart->stop();
    }
    Action::stop();
}

} // namespace engine

#include "engine/actions/Sequence.h"

namespace engine {

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* sequence = new Sequence();
    for (Action* action : actions) {
        if (action) {
            sequence->m_actions.emplace_back(action);
        }
    }
    sequence->autorelease();
    return sequence;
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
    double remaining = dt;
    while (Action* current = m_runningPart) {
        remaining = current->advance(remaining);
        if (!m_target) {
            return 0; // stopped from inside one of its call-backs
        }
        if (!current->isDone()) {
            return 0;
        }
        startPart(m_index + 1);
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

double Sequence::getDuration() const {
    double total = 0;
    for (const RefPtr<Action>& action : m_actions) {
        total += action->getDuration();
    }
    return total;
}

} // namespace engine

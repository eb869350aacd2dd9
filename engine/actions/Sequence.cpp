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
    m_index = 0;
    if (!m_actions.empty()) {
        m_actions.front()->startWithTarget(target);
    }
}

double Sequence::step(double dt) {
    double remaining = dt;
    while (m_index < m_actions.size()) {
        Action* current = m_actions[m_index].get();
        remaining = current->step(remaining);
        if (!m_target) {
            return 0; // stopped from inside one of its call-backs
        }
        if (!current->isDone()) {
            return 0;
        }
        if (++m_index < m_actions.size()) {
            m_actions[m_index]->startWithTarget(m_target);
        }
    }
    m_done = true;
    return remaining;
}

void Sequence::stop() {
    if (m_index < m_actions.size()) {
        m_actions[m_index]->stop();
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

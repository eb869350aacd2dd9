#include "engine/actions/Repeat.h"

#include <limits>

namespace engine {

namespace {
// Steps `inner` in passes until `dt` is used up, it is stopped, or `morePasses` says no.
// Returns the unused time when the last permitted pass finished, else 0.
template <class MorePasses>
double runPasses(Action& self, Action& inner, double dt, MorePasses&& morePasses) {
    // We get here when advance() found no short cut through `self`, so there is none through
    // `inner` either: its first step goes straight to step(). A pass started afresh may take one.
    double remaining = inner.step(dt);
    for (;;) {
        if (!self.getTarget()) {
            return 0;
        }
        if (!inner.isDone()) {
            return 0;
        }
        if (!morePasses()) {
            return remaining;
        }
        inner.startWithTarget(self.getTarget());
        if (inner.getDuration() <= 0) {
            return 0; // an empty pass: the next one comes next tick
        }
        remaining = inner.advance(remaining);
    }
}
} // namespace

Repeat* Repeat::create(Action* action, uint32_t times) {
    return engine::create<Repeat>(action, times);
}

bool Repeat::init(Action* action, uint32_t times) {
    if (!action) {
        return false;
    }
    m_inner = action;
    m_times = times;
    return true;
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_passes = 0;
    m_runningPart = m_times > 0 ? m_inner.get() : nullptr;
    m_inner->startWithTarget(target);
}

double Repeat::step(double dt) {
    if (m_times == 0) {
        m_done = true;
        return dt;
    }
    const double unused = runPasses(*this, *m_inner, dt, [this] { return ++m_passes < m_times; });
    if (m_passes >= m_times) {
        m_done = true;
        m_runningPart = nullptr;
        return unused;
    }
    return 0;
}

void Repeat::stop() {
    m_inner->stop();
    Action::stop();
}

double Repeat::getDuration() const {
    return m_inner->getDuration() * static_cast<double>(m_times);
}

RepeatForever* RepeatForever::create(Action* action) {
    return engine::create<RepeatForever>(action);
}

bool RepeatForever::init(Action* action) {
    if (!action) {
        return false;
    }
    m_inner = action;
    m_runningPart = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

double RepeatForever::step(double dt) {
    runPasses(*this, *m_inner, dt, [] { return true; });
    return 0;
}

void RepeatForever::stop() {
    m_inner->stop();
    Action::stop();
}

double RepeatForever::getDuration() const {
    return std::numeric_limits<double>::infinity();
}

} // namespace engine

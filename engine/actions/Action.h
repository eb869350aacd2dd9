#pragma once

#include "engine/core/Ref.h"

namespace engine {

class ActionInterval;
class Node;

// Time is kept in double precision; a deadline counts as reached within this margin, so that
// 120 ticks of 1/30 s reach a 4 s deadline in the 120th tick despite rounding.
inline constexpr double kTimeEpsilon = 1e-9;

// Something that changes a node over virtual time. An action is started on its target by
// Node::runAction and then stepped once per tick by the action manager.
class Action : public Ref {
public:
    // Binds the action to its target and resets its progress. Composite actions restart their
    // parts through this too, so it may be called again after the action has finished.
    virtual void startWithTarget(Node* target) {
        m_target = target;
        m_done = false;
    }
    // Advances the action by `dt` seconds and returns the part of `dt` it did not use: zero
    // while it still runs, the time left over once it has finished (see isDone()).
    virtual double step(double dt) = 0;
    // Steps the action exactly as step(dt) does; whoever steps actions (the manager, composite
    // actions) calls this. In the common frame, where the innermost running part of a chain of
    // composites is an interval that does not finish, it steps that interval directly instead
    // of calling down the chain (see m_runningPart).
    double advance(double dt);
    // The interval that advance() steps directly while it does not finish: the innermost
    // running part of the chain of composites, when it is an interval; null otherwise. It
    // changes only as this action's own step(), startWithTarget() or stop() run.
    [[nodiscard]] ActionInterval* runningInterval();
    // Detaches the action from its target; a stopped action is never stepped again.
    virtual void stop();
    [[nodiscard]] bool isDone() const { return m_done; }
    // Total length in seconds, fixed when the action is made; infinite for actions that never
    // finish.
    [[nodiscard]] virtual double getDuration() const = 0;

    [[nodiscard]] Node* getTarget() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    [[nodiscard]] int getTag() const { return m_tag; }

protected:
    Action() = default;

    int m_tag = -1; // first, to fill the padding at the end of Ref
    Node* m_target = nullptr;
    // Set by a composite while its step(dt) does nothing but step this part with all of `dt`
    // and return 0 whenever the part does not finish in that step (a sequence's current part,
    // a repeat's inner action); null otherwise. The part is owned by the composite.
    Action* m_runningPart = nullptr;
    bool m_done = false;

private:
    friend class ActionInterval;
    bool m_isInterval = false; // step() is ActionInterval's (it is final there)
};

// An action with a fixed duration, driven by its progress 0..1.
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override {
        Action::startWithTarget(target);
        m_elapsed = 0;
    }
    double step(double dt) final;
    [[nodiscard]] double getDuration() const override { return m_duration; }
    [[nodiscard]] double getElapsed() const { return m_elapsed; }
    // Applies the state at `progress` (0 at the start, 1 at the end).
    virtual void update(float progress) = 0;

    // Steps by `dt` as step(dt) does if that does not finish the action, and returns true;
    // otherwise changes nothing and returns false.
    bool stepIfNotFinishing(double dt) {
        const double elapsed = m_elapsed + dt;
        if (finishesAt(elapsed)) {
            return false;
        }
        m_elapsed = elapsed;
        showProgress();
        return true;
    }

protected:
    ActionInterval() { m_isInterval = true; }
    // The first step of an interval's init(): its length, fixed from then on.
    bool initWithDuration(double duration) {
        m_duration = duration > 0 ? duration : 0;
        return true;
    }
    // For an action whose update() does nothing (a delay): steps leave it out.
    void skipUpdates() { m_showsProgress = false; }

private:
    [[nodiscard]] bool finishesAt(double elapsed) const {
        return elapsed + kTimeEpsilon >= m_duration;
    }
    void showProgress() {
        if (m_showsProgress) {
            update(static_cast<float>(m_elapsed / m_duration));
        }
    }

    // First, so that it fills the padding at the end of Action.
    bool m_showsProgress = true;

protected:
    double m_duration = 0;
    double m_elapsed = 0;
};

// An action that happens at once and uses no time.
class ActionInstant : public Action {
public:
    double step(double dt) override;
    [[nodiscard]] double getDuration() const override { return 0; }

protected:
    virtual void execute() = 0;
};

inline ActionInterval* Action::runningInterval() {
    Action* innermost = this;
    while (innermost->m_runningPart) {
        innermost = innermost->m_runningPart;
    }
    return innermost->m_isInterval ? static_cast<ActionInterval*>(innermost) : nullptr;
}

inline double Action::advance(double dt) {
    // Every composite on the way would only pass `dt` down and return 0.
    if (ActionInterval* interval = runningInterval();
        interval && interval->stepIfNotFinishing(dt)) {
        return 0;
    }
    return step(dt);
}

} // namespace engine

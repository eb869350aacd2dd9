#pragma once

#include "engine/core/Ref.h"

namespace engine {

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
    virtual void startWithTarget(Node* target);
    // Advances the action by `dt` seconds and returns the part of `dt` it did not use: zero
    // while it still runs, the time left over once it has finished (see isDone()).
    virtual double step(double dt) = 0;
    // Detaches the action from its target; a stopped action is never stepped again.
    virtual void stop();
    [[nodiscard]] bool isDone() const { return m_done; }
    // Total length in seconds; infinite for actions that never finish.
    [[nodiscard]] virtual double getDuration() const = 0;

    [[nodiscard]] Node* getTarget() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    [[nodiscard]] int getTag() const { return m_tag; }

protected:
    Action() = default;

    Node* m_target = nullptr;
    bool m_done = false;
    int m_tag = -1;
};

// An action with a fixed duration, driven by its progress 0..1.
class ActionInterval : public Action {
public:
    void startWithTarget(Node* target) override;
    double step(double dt) override;
    [[nodiscard]] double getDuration() const override { return m_duration; }
    [[nodiscard]] double getElapsed() const { return m_elapsed; }
    // Applies the state at `progress` (0 at the start, 1 at the end).
    virtual void update(float progress) = 0;

protected:
    explicit ActionInterval(double duration) : m_duration(duration > 0 ? duration : 0) {}

    double m_duration;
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

} // namespace engine

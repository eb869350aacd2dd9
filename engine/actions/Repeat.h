#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"
#include "engine/core/RefPtr.h"

#include <cstdint>

namespace engine {

// Runs an action a number of times (up to 4294967295), handing the time left over by one pass
// to the next. A pass of zero length runs at most once per tick, so a huge count of empty
// passes costs one pass a frame instead of freezing the frame.
class Repeat : public Action {
public:
    static Repeat* create(Action* action, uint32_t times);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    [[nodiscard]] double getDuration() const override;
    [[nodiscard]] uint64_t getCompletedPasses() const { return m_passes; }

private:
    friend class CreateAccess;
    Repeat() = default;
    bool init(Action* action, uint32_t times);
    RefPtr<Action> m_inner;
    uint64_t m_times = 0;
    uint64_t m_passes = 0;
};

// Runs an action again and again until it is stopped.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* action);

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    void stop() override;
    [[nodiscard]] double getDuration() const override;

private:
    friend class CreateAccess;
    RepeatForever() = default;
    bool init(Action* action);
    RefPtr<Action> m_inner;
};

} // namespace engine

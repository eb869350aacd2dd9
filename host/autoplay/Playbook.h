#pragma once

#include "engine/core/Value.h"
#include "engine/input/KeyCode.h"
#include "host/fingers/Target.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Scene;
struct TraceEvent;
} // namespace engine

namespace host {

class TraceHub;

// What a playbook's condition looks at: the running scene's node tree as it stands, and the
// trace events since the playbook's last input (or since its screen entered, before the first).
// Conditions on the trace therefore see what an input caused even when it happened in the same
// frame as the input.
class Observation {
public:
    Observation(const TraceHub& trace, size_t mark) : m_trace(trace), m_mark(mark) {}

    [[nodiscard]] bool anyEvent(const std::function<bool(const engine::TraceEvent&)>& match) const;
    [[nodiscard]] engine::Scene* scene() const;

private:
    const TraceHub& m_trace;
    size_t m_mark;
};

// Something the autoplay waits for, with the words that name it in progress and error lines.
class Condition {
public:
    using Test = std::function<bool(const Observation&)>;
    Condition(std::string description, Test test)
        : m_description(std::move(description)), m_test(std::move(test)) {}

    [[nodiscard]] bool isMet(const Observation& observation) const { return m_test(observation); }
    [[nodiscard]] const std::string& describe() const { return m_description; }

private:
    std::string m_description;
    Test m_test;
};

// ---- conditions on the node tree (NodeFinder names and paths) ----
// The node exists and it and every ancestor are visible.
Condition visible(const std::string& node);
// The node exists and it or an ancestor is hidden.
Condition hidden(const std::string& node);
Condition exists(const std::string& node);

// ---- conditions on the trace since the last input ----
// A timeline animation of that name was played ("anim" event), once or looping.
Condition played(const std::string& animation);
// A looping one was started: how a scene shows that a step is armed (its hint hand loops).
Condition looping(const std::string& animation);
// A screen of that class entered ("scene" event).
Condition entered(const std::string& screen);
// An effect of that path was played ("effect" event).
Condition effect(const std::string& path);
// A debug log line containing `text`.
Condition logged(const std::string& text);
// A stored setting was written with that value ("store" event).
Condition stored(const std::string& key, const engine::Value& value);

Condition allOf(std::vector<Condition> conditions);
Condition anyOf(std::vector<Condition> conditions);

// One step of a playbook. Input steps first wait for a scene change in progress to end (input
// is ignored during one), then find their targets as they stand at that moment.
struct Step {
    // Game time a wait may take before the run fails, naming the screen and the step.
    static constexpr double kDefaultLimit = 60;

    enum class Kind { WaitFor, Tap, Press, MoveTo, Release, Drag, Key, RepeatUntil };

    Kind kind = Kind::WaitFor;
    std::vector<Condition> condition; // WaitFor, RepeatUntil: one condition
    double limit = kDefaultLimit;     // WaitFor, RepeatUntil
    Target at;                        // Tap, Press, Drag: where; MoveTo: where to
    Target to;                        // Drag: where to
    int moves = 0;                    // MoveTo, Drag: moves, one a frame
    engine::KeyCode key = engine::KeyCode::KEY_NONE;
    std::vector<Step> body; // RepeatUntil

    [[nodiscard]] std::string describe() const;
};

// Waits, frame by frame, until the condition is met.
Step waitFor(Condition condition, double limitSeconds = Step::kDefaultLimit);
// Press at the target, one frame, release.
Step tap(Target target);
Step press(Target target);
// `moves` evenly spaced moves, one a frame, from where the finger is to the target.
Step moveTo(Target target, int moves = 10);
Step release();
// press, moves, release.
Step drag(Target from, Target to, int moves = 10);
// The key pressed and released ("back", "backspace", "a", ...).
Step key(const std::string& name);
// Runs the body again and again until the condition is met (checked before every round), for
// scenes that want rubbing or repeated taps until something shows.
Step repeatUntil(Condition condition, std::vector<Step> body,
                 double limitSeconds = Step::kDefaultLimit);
// A fixed point in design points, for steps that touch no node.
inline Target point(float x, float y) {
    return Target::at(x, y);
}

// How the autoplay plays one screen: the screen's class name (as the trace's "scene" event
// gives it), its steps from its entry to the input that leaves it, and the factory that builds
// it, for --scene.
struct Playbook {
    using SceneFactory = engine::Scene* (*)();

    std::string screen;
    std::vector<Step> steps;
    SceneFactory create = nullptr;
};

} // namespace host

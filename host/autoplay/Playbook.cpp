/*
 * Makes the conditions and steps that playbooks are written with. A condition pairs its wording
 * with a test run against an Observation: node tests look a path up in the running scene, trace
 * tests search the events since the observation's mark. The step builders just fill in a Step and
 * leave the fields its kind does not use at their defaults, so building one sends no input. The
 * tests own copies of the names they compare, so a condition can outlive the arguments it was made
 * from.
 */
#include "host/autoplay/Playbook.h"

#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "host/fingers/NodeFinder.h"
#include "host/trace/TraceHub.h"

namespace host {

bool Observation::anyEvent(const std::function<bool(const engine::TraceEvent&)>& match) const {
    return m_trace.anySince(m_mark, match);
}

// Asked of the director on every call, so a test repeated after a scene change searches the new
// scene.
engine::Scene* Observation::scene() const {
    return engine::Director::instance().getRunningScene();
}

namespace {

engine::Node* lookUp(const Observation& observation, const std::string& path) {
    return NodeFinder::find(observation.scene(), path);
}

// An event of `kind` whose string field `field` equals `value`, and that passes `extra`.
Condition traced(std::string description, std::string kind, std::string field, std::string value,
                 std::function<bool(const engine::TraceEvent&)> extra = {}) {
    return Condition(std::move(description),
                     [kind = std::move(kind), field = std::move(field), value = std::move(value),
                      extra = std::move(extra)](const Observation& o) {
                         return o.anyEvent([&](const engine::TraceEvent& event) {
                             // Kind and field are compared first, so `extra` sees just events that
                             // already match. An unset `extra` must be skipped: calling an empty
                             // std::function throws.
                             return event.kind == kind && event.field(field).asString() == value &&
                                    (!extra || extra(event));
                         });
                     });
}

// The brackets keep nested groups readable: allOf({a, anyOf({b, c})}) becomes "(a and (b or c))".
// An empty list gives "()".
std::string joined(const std::vector<Condition>& conditions, const char* word) {
    std::string out;
    for (const Condition& condition : conditions) {
        if (!out.empty()) {
            out += word;
        }
        out += condition.describe();
    }
    return "(" + out + ")";
}

} // namespace

Condition visible(const std::string& node) {
    return Condition(node + " visible", [node](const Observation& o) {
        const engine::Node* found = lookUp(o, node);
        return found && NodeFinder::isShown(*found);
    });
}

// Not the opposite of visible(): for a node that is not found both are false, so a wait for
// hidden() does not end because the node was removed.
Condition hidden(const std::string& node) {
    return Condition(node + " hidden", [node](const Observation& o) {
        const engine::Node* found = lookUp(o, node);
        return found && !NodeFinder::isShown(*found);
    });
}

Condition exists(const std::string& node) {
    return Condition(node + " present",
                     [node](const Observation& o) { return lookUp(o, node) != nullptr; });
}

Condition played(const std::string& animation) {
    return traced("animation " + animation + " played", "anim", "name", animation);
}

// Tests the event, not the animation's present state: for the same mark it stays met even if the
// animation has stopped since.
Condition looping(const std::string& animation) {
    return traced("animation " + animation + " looping", "anim", "name", animation,
                  [](const engine::TraceEvent& event) { return event.field("loop").asBool(); });
}

Condition entered(const std::string& screen) {
    return traced(screen + " entered", "scene", "name", screen);
}

Condition effect(const std::string& path) {
    return traced("effect " + path + " played", "effect", "path", path);
}

Condition logged(const std::string& text) {
    return Condition("log line '" + text + "'", [text](const Observation& o) {
        return o.anyEvent([&](const engine::TraceEvent& event) {
            // A case-sensitive substring search: "level 1" also finds "level 12", and an empty
            // text finds any log event.
            return event.kind == "log" &&
                   event.field("text").asString().find(text) != std::string::npos;
        });
    });
}

// Key and value must match in one event; a write before the mark does not count.
Condition stored(const std::string& key, const engine::Value& value) {
    return Condition(key + " stored as " + value.toJson(), [key, value](const Observation& o) {
        return o.anyEvent([&](const engine::TraceEvent& event) {
            return event.kind == "store" && event.field("key").asString() == key &&
                   event.field("value") == value;
        });
    });
}

Condition allOf(std::vector<Condition> conditions) {
    // Built before the return, which moves the list into the test: the order in which arguments
    // are evaluated is not fixed.
    std::string description = joined(conditions, " and ");
    return Condition(std::move(description),
                     [conditions = std::move(conditions)](const Observation& o) {
                         // Stops at the first unmet condition; an empty list is met at once. Trace
                         // conditions may be met by different events, in any order.
                         for (const Condition& condition : conditions) {
                             if (!condition.isMet(o)) {
                                 return false;
                             }
                         }
                         return true;
                     });
}

Condition anyOf(std::vector<Condition> conditions) {
    std::string description = joined(conditions, " or ");
    return Condition(std::move(description),
                     [conditions = std::move(conditions)](const Observation& o) {
                         // An empty list is never met, the reverse of allOf().
                         for (const Condition& condition : conditions) {
                             if (condition.isMet(o)) {
                                 return true;
                             }
                         }
                         return false;
                     });
}

std::string Step::describe() const {
    switch (kind) {
    case Kind::WaitFor:
        // front() needs the one condition that waitFor() and repeatUntil() put in; a default-made
        // Step has kind WaitFor but no condition.
        return "wait for " + condition.front().describe();
    case Kind::Tap:
        return "tap " + at.describe();
    case Kind::Press:
        return "press " + at.describe();
    case Kind::MoveTo:
        return "move to " + at.describe();
    case Kind::Release:
        return "release";
    case Kind::Drag:
        return "drag " + at.describe() + " to " + to.describe();
    case Kind::Key:
        return "key " + engine::keyName(key);
    case Kind::RepeatUntil:
        return "repeat until " + condition.front().describe();
    }
    return "?";
}

Step waitFor(Condition condition, double limitSeconds) {
    Step step;
    step.kind = Step::Kind::WaitFor;
    step.condition.push_back(std::move(condition));
    step.limit = limitSeconds;
    return step;
}

Step tap(Target target) {
    Step step;
    step.kind = Step::Kind::Tap;
    step.at = std::move(target);
    return step;
}

Step press(Target target) {
    Step step;
    step.kind = Step::Kind::Press;
    step.at = std::move(target);
    return step;
}

Step moveTo(Target target, int moves) {
    Step step;
    step.kind = Step::Kind::MoveTo;
    step.at = std::move(target);
    // At least one move: 0 or -3 becomes 1, 5 stays 5.
    step.moves = moves < 1 ? 1 : moves;
    return step;
}

Step release() {
    Step step;
    step.kind = Step::Kind::Release;
    return step;
}

Step drag(Target from, Target to, int moves) {
    Step step;
    step.kind = Step::Kind::Drag;
    step.at = std::move(from);
    step.to = std::move(to);
    step.moves = moves < 1 ? 1 : moves;
    return step;
}

Step key(const std::string& name) {
    Step step;
    step.kind = Step::Kind::Key;
    // A name that keyFromName() does not know becomes KEY_NONE; the step is still built and
    // nothing is reported here.
    step.key = engine::keyFromName(name).value_or(engine::KeyCode::KEY_NONE);
    return step;
}

// The body holds whole Steps, so a repeat may contain another; describe() names just the
// condition.
Step repeatUntil(Condition condition, std::vector<Step> body, double limitSeconds) {
    Step step;
    step.kind = Step::Kind::RepeatUntil;
    step.condition.push_back(std::move(condition));
    step.body = std::move(body);
    step.limit = limitSeconds;
    return step;
}

} // namespace host

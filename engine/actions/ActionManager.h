#pragma once

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"

#include <cstddef>
#include <vector>

namespace engine {

class Node;

// Steps every running action once per tick. Actions may be added and removed at any time,
// from inside an action's own call-back too: an action added during a tick (from the tick's
// queued work, a transition's call-backs, the scheduler or another action) is first stepped in
// the next one, and a removed action is stopped at once and never stepped again (its
// reference is dropped when the list is next compacted: at the end of the action step it was
// removed in, else at the start of the next one). Main thread only.
class ActionManager {
public:
    // Starts `action` on `target` and retains it until it finishes or is removed.
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAll();
    [[nodiscard]] size_t getNumberOfActions() const;

    // The director calls this as a tick begins: actions added from then on wait for the next
    // tick, as those added during update() do.
    void beginTick() { m_deferring = true; }
    // Steps the actions of running targets by `dt` seconds.
    void update(double dt);

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target; // null once the action is retired
        // The action's runningInterval(), kept from one step to the next: in the common frame
        // it is stepped straight away, without the walk down the chain of composites to it
        // (most of a frame's cost is that walk's waits on memory). Found again whenever the
        // action itself steps, starts or stops, the only times the chain can change.
        ActionInterval* interval;
    };
    void retire(Entry& entry);
    void compact();

    std::vector<Entry> m_entries;
    std::vector<Entry> m_added;
    bool m_updating = false;
    bool m_deferring = false;
    bool m_hasRetired = false;
};

} // namespace engine

#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Node;

// Calls Node::update(dt) once per tick on every node that asked for it and is running.
// Nodes may (un)schedule themselves or others from inside an update: a node scheduled during
// a tick is first updated in the next one; an unscheduled node is not updated again.
class Scheduler {
public:
    void scheduleUpdate(Node* node);
    void unscheduleUpdate(Node* node);
    void unscheduleAll();
    void update(double dt);
    [[nodiscard]] size_t getNumberOfUpdates() const;

private:
    struct Entry {
        Node* node;
        bool alive;
    };
    void compact();

    std::vector<Entry> m_entries;
    std::vector<Entry> m_added;
    bool m_updating = false;
};

} // namespace engine

/*
 * Keeps the nodes to tick in one vector and walks it by index in update(). While a walk is on,
 * additions wait in m_added and removals only clear an entry's alive flag; compact() then drops
 * the dead entries and appends the new ones, so the vector being walked keeps its size. Entries
 * are plain pointers, so a node must be unscheduled before it is destroyed.
 */
#include "engine/director/Scheduler.h"

#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

// There is no duplicate check: a node scheduled twice is updated twice a tick.
void Scheduler::scheduleUpdate(Node* node) {
    (m_updating ? m_added : m_entries).push_back({node, true});
}

void Scheduler::unscheduleUpdate(Node* node) {
    for (auto* list : {&m_entries, &m_added}) {
        for (Entry& entry : *list) {
            if (entry.node == node) {
                entry.alive = false;
            }
        }
    }
    compact();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&m_entries, &m_added}) {
        for (Entry& entry : *list) {
            entry.alive = false;
        }
    }
    compact();
}

size_t Scheduler::getNumberOfUpdates() const {
    size_t n = 0;
    for (const auto* list : {&m_entries, &m_added}) {
        n += static_cast<size_t>(
            std::count_if(list->begin(), list->end(), [](const Entry& e) { return e.alive; }));
    }
    return n;
}

void Scheduler::update(double dt) {
    m_updating = true;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].alive && m_entries[i].node->isRunning()) {
            // Holds the node while its own update() runs, which may drop the last other reference
            // to it.
            RefPtr<Node> keep(m_entries[i].node);
            keep->update(static_cast<float>(dt));
        }
    }
    m_updating = false;
    compact();
}

void Scheduler::compact() {
    if (m_updating) {
        return;
    }
    std::erase_if(m_entries, [](const Entry& e) { return !e.alive; });
    for (const Entry& entry : m_added) {
        if (entry.alive) {
            m_entries.push_back(entry);
        }
    }
    m_added.clear();
}

} // namespace engine

#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        return;
    }
    action->startWithTarget(target);
    target->adjustActionCount(1);
    (m_updating || m_deferring ? m_added : m_entries)
        .push_back({RefPtr<Action>(action), target, action->runningInterval()});
}

void ActionManager::retire(Entry& entry) {
    if (!entry.target) {
        return;
    }
    // Cleared before stop(), so the entry already counts as retired and a second call returns
    // early: the target's count drops once per entry.
    Node* target = std::exchange(entry.target, nullptr);
    m_hasRetired = true;
    target->adjustActionCount(-1);
    entry.action->stop();
}

void ActionManager::removeAction(Action* action) {
    for (auto* list : {&m_entries, &m_added}) {
        for (Entry& entry : *list) {
            if (entry.target && entry.action.get() == action) {
                retire(entry);
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    for (auto* list : {&m_entries, &m_added}) {
        for (Entry& entry : *list) {
            if (entry.target && entry.target == target) {
                retire(entry);
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto* list : {&m_entries, &m_added}) {
        for (Entry& entry : *list) {
            if (entry.target && entry.target == target && entry.action->getTag() == tag) {
                retire(entry);
                // One match is enough: further actions with the same tag on this target keep
                // running.
                return;
            }
        }
    }
}

void ActionManager::removeAll() {
    for (auto* list : {&m_entries, &m_added}) {
        for (Entry& entry : *list) {
            retire(entry);
        }
    }
    // During update() this returns at once, and the marked entries stay until the loop has ended.
    compact();
}

size_t ActionManager::getNumberOfActions() const {
    size_t n = 0;
    for (const auto* list : {&m_entries, &m_added}) {
        n += static_cast<size_t>(
            std::count_if(list->begin(), list->end(), [](const Entry& e) { return e.target; }));
    }
    return n;
}

void ActionManager::update(double dt) {
    if (m_hasRetired) {
        std::erase_if(m_entries, [](const Entry& e) { return !e.target; });
        m_hasRetired = false;
    }
    m_updating = true;
    // Entries are only marked during the loop, never erased, moved or added (new ones wait in
    // m_added), so each entry's reference keeps its action alive while it is stepped, even if
    // a call-back removes it, and the list's bounds hold for the whole loop: they are read
    // once, not again after every call that the compiler cannot see into.
    Entry* const entries = m_entries.data();
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& entry = entries[i];
        const Node* target = entry.target;
        if (!target || !target->isRunning()) {
            continue;
        }
        // As Action::advance(dt), with the running interval known: its step changes nothing
        // of the chain above it, which therefore cannot have finished.
        if (ActionInterval* interval = entry.interval;
            interval && interval->stepIfNotFinishing(dt)) {
            continue;
        }
        Action* action = entry.action.get();
        action->step(dt);
        entry.interval = action->runningInterval();
        if (entry.target && action->isDone()) {
            retire(entry);
        }
    }
    m_updating = false;
    m_deferring = false;
    compact();
}

void ActionManager::compact() {
    if (m_updating) {
        return;
    }
    if (m_hasRetired) {
        std::erase_if(m_entries, [](const Entry& e) { return !e.target; });
        m_hasRetired = false;
    }
    for (Entry& entry : m_added) {
        // An action removed while it was still queued never reaches the main list.
        if (entry.target) {
            m_entries.push_back(std::move(entry));
        }
    }
    m_added.clear();
}

} // namespace engine

/*
 * Builds the name table once, then keeps it right by small corrections. The constructor counts the
 * existing children; after that each change must be reported through added(), removed() or
 * moved(), while find() only reads. Entries hold raw pointers, so an unreported removal could
 * leave find() returning a dead node.
 */
#include "engine/scene/NodeNameIndex.h"

#include "engine/scene/Node.h"

namespace engine {

NodeNameIndex::NodeNameIndex(const std::vector<RefPtr<Node>>& children) {
    m_entries.reserve(children.size());
    for (const RefPtr<Node>& child : children) {
        Entry& entry = m_entries[child->getName()];
        if (entry.count++ == 0) {
            entry.first = child.get();
        }
    }
}

Node* NodeNameIndex::find(std::string_view name) const {
    const auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.first;
}

void NodeNameIndex::added(Node* child) {
    Entry& entry = m_entries[child->getName()];
    if (entry.count++ == 0 || Node::siblingBefore(child, entry.first)) {
        entry.first = child;
    }
}

void NodeNameIndex::removed(Node* child, const std::string& name,
                            const std::vector<RefPtr<Node>>& children) {
    const auto it = m_entries.find(name);
    if (it == m_entries.end()) {
        return;
    }
    Entry& entry = it->second;
    // Erasing at zero keeps find() from returning the departed child; `children` must already lack
    // it, or the search could pick it again.
    if (--entry.count == 0) {
        m_entries.erase(it);
    } else if (entry.first == child) {
        searchFirst(entry, name, children);
    }
}

void NodeNameIndex::moved(const Node* child, const std::vector<RefPtr<Node>>& children) {
    const auto it = m_entries.find(child->getName());
    // A sole holder stays first wherever it moves, so only shared names are searched.
    if (it != m_entries.end() && it->second.count > 1) {
        searchFirst(it->second, child->getName(), children);
    }
}

void NodeNameIndex::searchFirst(Entry& entry, std::string_view name,
                                const std::vector<RefPtr<Node>>& children) {
    for (const RefPtr<Node>& child : children) {
        if (child->getName() == name) {
            entry.first = child.get();
            return;
        }
    }
}

} // namespace engine

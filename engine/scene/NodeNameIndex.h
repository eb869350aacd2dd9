#pragma once

#include "engine/core/RefPtr.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Node;

// The children of one node by name, so that a look-up by name is one hash however many
// children there are: for each name, the first child of it in draw order and how many have it.
// Kept up to date by the node as its children come, go, move or are renamed; each change costs
// one hash, except that the first of a name shared by several children is searched for again
// when it leaves or moves.
class NodeNameIndex {
public:
    explicit NodeNameIndex(const std::vector<RefPtr<Node>>& children);

    [[nodiscard]] Node* find(std::string_view name) const;

    // `children` is the list after the change.
    void added(Node* child);
    void removed(Node* child, const std::string& name, const std::vector<RefPtr<Node>>& children);
    void moved(const Node* child, const std::vector<RefPtr<Node>>& children);

private:
    struct Entry {
        Node* first = nullptr;
        size_t count = 0;
    };
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>()(name);
        }
    };
    void searchFirst(Entry& entry, std::string_view name,
                     const std::vector<RefPtr<Node>>& children);

    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> m_entries;
};

} // namespace engine

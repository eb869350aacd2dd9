#include "host/NodeFinder.h"

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <deque>
#include <string_view>
#include <vector>

namespace host {

namespace {

std::vector<std::string_view> split(std::string_view path) {
    std::vector<std::string_view> names;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            slash = path.size();
        }
        names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

// Breadth first under `root`: every node named names[0], shallowest first, is tried with the
// rest of the path under it; the first to complete the path wins.
engine::Node* match(engine::Node* root, const std::vector<std::string_view>& names, size_t at) {
    std::deque<engine::Node*> queue;
    for (const auto& child : root->getChildren()) {
        queue.push_back(child.get());
    }
    while (!queue.empty()) {
        engine::Node* node = queue.front();
        queue.pop_front();
        if (node->getName() == names[at]) {
            if (at + 1 == names.size()) {
                return node;
            }
            if (engine::Node* found = match(node, names, at + 1)) {
                return found;
            }
        }
        for (const auto& child : node->getChildren()) {
            queue.push_back(child.get());
        }
    }
    return nullptr;
}

} // namespace

engine::Node* NodeFinder::find(engine::Node* root, const std::string& path) {
    if (!root) {
        return nullptr;
    }
    const std::vector<std::string_view> names = split(path);
    for (std::string_view name : names) {
        if (name.empty()) {
            return nullptr;
        }
    }
    return match(root, names, 0);
}

engine::Node* NodeFinder::findInRunningScene(const std::string& path) {
    return find(engine::Director::instance().getRunningScene(), path);
}

engine::Vec2 NodeFinder::centreOf(const engine::Node& node) {
    const engine::Rect box = node.getBoundingBox();
    const engine::Node* parent = node.getParent();
    if (!parent) {
        return box.center();
    }
    return parent->getNodeToWorldTransform().applyToRect(box).center();
}

bool NodeFinder::isShown(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
    }
    return true;
}

} // namespace host

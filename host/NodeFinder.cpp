#include "host/NodeFinder.h"

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <deque>

namespace host {

namespace {

engine::Node* shallowest(engine::Node* root, std::string_view name) {
    std::deque<engine::Node*> queue;
    for (const auto& child : root->getChildren()) {
        queue.push_back(child.get());
    }
    while (!queue.empty()) {
        engine::Node* node = queue.front();
        queue.pop_front();
        if (node->getName() == name) {
            return node;
        }
        for (const auto& child : node->getChildren()) {
            queue.push_back(child.get());
        }
    }
    return nullptr;
}

} // namespace

engine::Node* NodeFinder::find(engine::Node* root, const std::string& path) {
    if (!root || path.empty()) {
        return nullptr;
    }
    engine::Node* node = root;
    size_t start = 0;
    while (node && start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) {
            slash = path.size();
        }
        const std::string_view name(path.data() + start, slash - start);
        if (name.empty()) {
            return nullptr;
        }
        node = shallowest(node, name);
        start = slash + 1;
    }
    return node;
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

/*
 * Looks nodes up by path and answers where they are and whether they show, keeping no state.
 */
#include "host/NodeFinder.h"

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace host {

engine::Node* NodeFinder::find(engine::Node* root, const std::string& path) {
    return root ? root->findDescendantByPath(path) : nullptr;
}

engine::Node* NodeFinder::findInRunningScene(const std::string& path) {
    return find(engine::Director::instance().getRunningScene(), path);
}

// The box is in the parent's space, so the parent's transform, not the node's own, takes it to the
// world. Without a parent it is used as it is.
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

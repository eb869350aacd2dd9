/*
 * Looks nodes up by path and works out where their boxes lie in world space. The centres that
 * gestures aim at come from worldBoxOf(), which visibleCentreOf() cuts to the screen first.
 */
#include "host/fingers/NodeFinder.h"

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace host {

engine::Node* NodeFinder::find(engine::Node* root, const std::string& path) {
    return root ? root->findDescendantByPath(path) : nullptr;
}

engine::Node* NodeFinder::findInRunningScene(const std::string& path) {
    return find(engine::Director::instance().getRunningScene(), path);
}

engine::Rect NodeFinder::worldBoxOf(const engine::Node& node) {
    const engine::Rect box = node.getBoundingBox();
    const engine::Node* parent = node.getParent();
    // The box is taken as lying in the parent's space, so the parent's transform is applied, not
    // the node's own; a root's box is used as it is.
    return parent ? parent->getNodeToWorldTransform().applyToRect(box) : box;
}

engine::Vec2 NodeFinder::centreOf(const engine::Node& node) {
    return worldBoxOf(node).center();
}

std::optional<engine::Vec2> NodeFinder::visibleCentreOf(const engine::Node& node,
                                                        engine::Size screen) {
    const engine::Rect box = worldBoxOf(node);
    const float left = std::max(box.minX(), 0.0f);
    const float right = std::min(box.maxX(), screen.width);
    const float bottom = std::max(box.minY(), 0.0f);
    const float top = std::min(box.maxY(), screen.height);
    // Strict, so a box that only touches an edge counts. On a screen 960 wide, a box from 960 to
    // 1000 gives 960, and one from 970 gives nothing.
    if (left > right || bottom > top) {
        return std::nullopt;
    }
    // Along a side the screen does not cut, the box's own centre, to the last bit.
    const bool cutAcross = left != box.minX() || right != box.maxX();
    const bool cutUpDown = bottom != box.minY() || top != box.maxY();
    // Each axis is decided alone: x from -100 to 300 is cut to 0 to 300 and gives 150, not 100.
    return engine::Vec2{cutAcross ? (left + right) / 2 : box.midX(),
                        cutUpDown ? (bottom + top) / 2 : box.midY()};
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

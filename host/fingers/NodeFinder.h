#pragma once

#include "engine/core/Geometry.h"

#include <optional>
#include <string>

namespace engine {
class Node;
}

namespace host {

// Finds the nodes that scripts and playbooks name. A name finds the shallowest node of that
// name under the root, breadth first (children in draw order, the first of equal depth wins), so
// a scene's overlays and their trees are searched too. A path "dialogue/home" finds a "home"
// below a "dialogue": the "dialogue" nodes are tried shallowest first, and under each the rest
// of the path is looked up the same way, so a shallower "dialogue" without a "home" does not hide
// a deeper one that has it.
class NodeFinder {
public:
    [[nodiscard]] static engine::Node* find(engine::Node* root, const std::string& path);
    // In the running scene (during a scene change: the scene on screen).
    [[nodiscard]] static engine::Node* findInRunningScene(const std::string& path);

    // The node's bounding box in world space, which is design points for a node of the running
    // scene (scenes sit at the origin, unscaled).
    [[nodiscard]] static engine::Rect worldBoxOf(const engine::Node& node);
    // The centre of that box.
    [[nodiscard]] static engine::Vec2 centreOf(const engine::Node& node);
    // Where a finger finds the node on a screen of `screen` design points (origin bottom left):
    // the centre of the part of its box on the screen, edges included; nothing when no part is.
    [[nodiscard]] static std::optional<engine::Vec2> visibleCentreOf(const engine::Node& node,
                                                                     engine::Size screen);
    // The node and every ancestor visible.
    [[nodiscard]] static bool isShown(const engine::Node& node);
};

} // namespace host

#pragma once

#include "engine/core/Geometry.h"

#include <string>

namespace host {

// Where a finger goes: a node of the running scene, found by name or path at the moment the
// finger moves (NodeFinder), or a fixed point in design points.
struct Target {
    Target() = default;
    Target(const char* nodePath) : node(nodePath) {} // NOLINT(google-explicit-constructor)
    Target(std::string nodePath)
        : node(std::move(nodePath)) {} // NOLINT(google-explicit-constructor)
    static Target at(float x, float y) {
        Target target;
        target.point = {x, y};
        return target;
    }

    [[nodiscard]] bool isNode() const { return !node.empty(); }
    // "rect", "dialogue/home" or "480,320", as scripts write it.
    [[nodiscard]] std::string describe() const;

    std::string node; // empty for a fixed point
    engine::Vec2 point;
};

} // namespace host

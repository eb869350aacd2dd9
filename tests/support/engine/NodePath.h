#pragma once

#include "engine/scene/Node.h"

#include <string>
#include <string_view>

namespace testing_support {

// The node at a path of child names joined by "/" under `root` ("bg/yes": the child "yes" of
// the child "bg"); `root` itself for an empty path; null when any name is missing.
inline engine::Node* childAtPath(engine::Node* root, std::string_view path) {
    engine::Node* node = root;
    while (node && !path.empty()) {
        const size_t slash = path.find('/');
        node = node->getChildByName(std::string(path.substr(0, slash)));
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return node;
}

} // namespace testing_support

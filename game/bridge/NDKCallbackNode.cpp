/*
 * Builds a selector entry from by-value arguments, moving the strings and call-back into place.
 */
#include "game/bridge/NDKCallbackNode.h"

#include <utility>

NDKCallbackNode::NDKCallbackNode(std::string group, std::string name, Selector selector,
                                 engine::Node* target)
    : m_selector(std::move(selector)), m_name(std::move(name)), m_group(std::move(group)),
      m_target(target) {}

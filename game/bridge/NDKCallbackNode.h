#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

// One entry of the bridge's selector table: a call-back that Java messages named `name` are
// routed to, run on `target`. The entry does not own its target: it holds it weakly, so a message
// that arrives after the target was destroyed is never routed to it (getTarget() answers null).
// Main thread only, like the node it points to.
class NDKCallbackNode {
public:
    // Called on the engine thread, from an action run on the target, with the target itself and
    // the message's parameters: `data` points to an engine::Value (normally a dictionary) that
    // lives until the call returns, or is null when the message had no parameters that convert.
    using Selector = std::function<void(engine::Node* target, void* data)>;

    NDKCallbackNode(std::string group, std::string name, Selector selector, engine::Node* target);

    [[nodiscard]] Selector getSelector() const { return m_selector; }
    // Null once the target has been destroyed.
    [[nodiscard]] engine::Node* getTarget() const { return m_target.get(); }
    [[nodiscard]] std::string getName() const { return m_name; }
    [[nodiscard]] std::string getGroup() const { return m_group; }

private:
    Selector m_selector;
    std::string m_name;
    std::string m_group;
    engine::WeakPtr<engine::Node> m_target;
};

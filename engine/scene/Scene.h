#pragma once

#include "engine/scene/Node.h"

#include <string>
#include <typeinfo>

namespace engine {

// The root of a screen's node tree, sized to the visible area.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

    // Reports "scene" {name} to the trace as it enters, before its children enter.
    void onEnter() override;

    // The name the trace gives this screen: the scene's own name if set, else the class name of
    // its first child (the screen's layer), else "Scene".
    [[nodiscard]] std::string traceName() const;
    // The name the trace gives a screen whose layer is of class `type`, without the namespace.
    [[nodiscard]] static std::string traceNameOf(const std::type_info& type);

protected:
    friend class CreateAccess;
    Scene() = default;
    // Transition scenes are not screens and report nothing.
    [[nodiscard]] virtual bool reportsEntry() const { return true; }
};

} // namespace engine

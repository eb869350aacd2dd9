/*
 * Sizes a scene to the director's visible area and reports its name to the trace on entry. The
 * name is worked out at that moment, so a name or first child set before entry counts.
 */
#include "engine/scene/Scene.h"
#include "engine/core/Create.h"

#include "engine/core/Trace.h"
#include "engine/director/Director.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace engine {

std::string Scene::traceNameOf(const std::type_info& type) {
    const char* mangled = type.name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // A name that cannot be demangled is used as it stands.
    std::string name = status == 0 && text ? text.get() : mangled;
    const size_t colons = name.rfind("::");
    // "game::MenuLayer" has its last "::" at 4, so the text from 6 on, "MenuLayer", is returned.
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

Scene* Scene::create() {
    return engine::create<Scene>();
}

bool Scene::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

void Scene::onEnter() {
    if (reportsEntry() && Trace::enabled()) {
        Trace::emit("scene", {{"name", traceName()}});
    }
    Node::onEnter();
}

std::string Scene::traceName() const {
    if (!getName().empty()) {
        return getName();
    }
    if (!getChildren().empty()) {
        // typeid needs the reference, not the pointer, to give the layer's dynamic class.
        const Node& layer = *getChildren().front();
        return traceNameOf(typeid(layer));
    }
    return "Scene";
}

} // namespace engine

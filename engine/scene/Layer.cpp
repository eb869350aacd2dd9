/*
 * Builds a node whose content size is the director's visible size, read once during init.
 */
#include "engine/scene/Layer.h"
#include "engine/core/Create.h"

#include "engine/director/Director.h"

namespace engine {

Layer* Layer::create() {
    return engine::create<Layer>();
}

bool Layer::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

} // namespace engine

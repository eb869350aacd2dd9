#include "engine/scene/Layer.h"

#include "engine/director/Director.h"

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

} // namespace engine

// A touch's cost beside many nodes that do not listen: a layer of N plain sibling nodes and a
// few buttons that do, each of whose handlers looks a sibling up by name, as a scene's touch
// handlers do. One touch (down and up) is one item; its cost at 100,000 siblings against its
// cost at 10,000 shows whether it grows with the nodes that have no listener (a ratio near 1).
// The second benchmark moves a button by its global z before every touch, so that the order of
// the listeners is placed again each time.
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kButtons = 8;

struct TouchScene {
    engine::Layer* layer = nullptr;
    std::vector<engine::Node*> buttons;
    long found = 0;
};

// Built by appending: GCC 12 warns falsely of a "prefix" + std::to_string() at -O3.
std::string siblingName(int i) {
    std::string name = "n";
    name += std::to_string(i);
    return name;
}

void buildScene(TouchScene& out, int siblings) {
    using namespace engine;
    Director& director = Director::instance();
    director.reset();
    GLView* view = GLView::createWithFrameSize("bench", {960, 640});
    view->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
    director.setOpenGLView(view);
    Scene* scene = Scene::create();
    out.layer = Layer::create();
    scene->addChild(out.layer);
    for (int i = 0; i < siblings; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 960), static_cast<float>(i % 640));
        out.layer->addChild(node, i % 3 - 1, siblingName(i));
    }
    const std::string looked = siblingName(siblings / 2);
    for (int i = 0; i < kButtons; ++i) {
        Node* button = Node::create();
        button->setContentSize({100, 100});
        button->setPosition(static_cast<float>(i * 110), 0);
        out.layer->addChild(button, 1, "button" + siblingName(i));
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&out, button, looked](Touch* touch, Event*) {
            out.found += out.layer->getChildByName(looked) != nullptr;
            return button->getBoundingBox().containsPoint(touch->getLocation());
        };
        listener->onTouchEnded = [&out, looked](Touch*, Event*) {
            out.found += out.layer->getChildByName(looked) != nullptr;
        };
        director.getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, button);
        out.buttons.push_back(button);
    }
    director.runWithScene(scene);
    director.tick(1.0 / 30);
}

void touchOnce(int id) {
    engine::Director& director = engine::Director::instance();
    director.handleTouchBegan(id, {50, 590});
    director.handleTouchEnded(id, {50, 590});
}

void BM_TouchAmongSiblings(benchmark::State& state) {
    TouchScene scene;
    buildScene(scene, static_cast<int>(state.range(0)));
    int id = 0;
    for (auto _ : state) {
        touchOnce(++id);
    }
    benchmark::DoNotOptimize(scene.found);
    state.SetItemsProcessed(state.iterations());
    engine::Director::instance().reset();
}
BENCHMARK(BM_TouchAmongSiblings)->Arg(10000)->Arg(100000);

void BM_TouchAfterATreeChange(benchmark::State& state) {
    TouchScene scene;
    buildScene(scene, static_cast<int>(state.range(0)));
    int id = 0;
    for (auto _ : state) {
        scene.buttons.back()->setGlobalZOrder(static_cast<float>(id % 2));
        touchOnce(++id);
    }
    benchmark::DoNotOptimize(scene.found);
    state.SetItemsProcessed(state.iterations());
    engine::Director::instance().reset();
}
BENCHMARK(BM_TouchAfterATreeChange)->Arg(10000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();

// One frame of a busy scene: 200 nodes, each with a repeat-forever swing and a repeating
// delay/call-back, against a hand-written loop doing the same arithmetic on plain arrays.
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseCubicInOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kNodes = 200;
// The step is fixed and does not follow the clock, so a 0.25 s move spans 7.5 frames and ends
// between two of them.
constexpr double kFrame = 1.0 / 30;

void BM_EngineTick200Nodes(benchmark::State& state) {
    using namespace engine;
    Director& director = Director::instance();
    director.reset();
    director.setOpenGLView(GLView::create("bench"));
    Scene* scene = Scene::create();
    // The call-backs hold a reference to this counter, so it must outlive them; the director is
    // reset at the end while it is still in scope.
    long calls = 0;
    for (int i = 0; i < kNodes; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i), 100);
        scene->addChild(node);
        // Seven units out and seven back in 0.5 s, or 15 frames, so the node does not drift
        // however long the run.
        node->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.25, {7, 0}), MoveBy::create(0.25, {-7, 0})})));
        node->runAction(RepeatForever::create(
            Sequence::create({DelayTime::create(0.5), CallFunc::create([&calls] { ++calls; })})));
    }
    director.runWithScene(scene);
    for (auto _ : state) {
        // The scene is not rebuilt between iterations, so the time is an average over all phases
        // of the actions.
        director.tick(kFrame);
    }
    benchmark::DoNotOptimize(calls);
    director.reset();
}
BENCHMARK(BM_EngineTick200Nodes);

// The game's other looping hints on every node: a blink (fade in, hold, fade out, pause), a
// spin, and an eased press pulse, each repeated forever.
void BM_EngineTickBlinkSpinPulse200Nodes(benchmark::State& state) {
    using namespace engine;
    Director& director = Director::instance();
    director.reset();
    director.setOpenGLView(GLView::create("bench"));
    Scene* scene = Scene::create();
    for (int i = 0; i < kNodes; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i), 100);
        scene->addChild(node);
        // One blink lasts 0.3 + 0.4 + 0.3 + 0.2 = 1.2 s, or 36 frames. The blink, spin and pulse
        // change opacity, rotation and scale, so they do not overwrite each other.
        node->runAction(RepeatForever::create(
            Sequence::create({FadeIn::create(0.3), DelayTime::create(0.4), FadeOut::create(0.3),
                              DelayTime::create(0.2)})));
        node->runAction(RepeatForever::create(RotateBy::create(7, 360)));
        // ScaleTo aims at an absolute scale, so each 0.4 s pulse ends at 1.0 and repeating it does
        // not shrink the node further.
        node->runAction(RepeatForever::create(
            Sequence::create({EaseCubicInOut::create(ScaleTo::create(0.2, 0.8f)),
                              EaseCubicInOut::create(ScaleTo::create(0.2, 1.0f))})));
    }
    director.runWithScene(scene);
    for (auto _ : state) {
        director.tick(kFrame);
    }
    director.reset();
}
BENCHMARK(BM_EngineTickBlinkSpinPulse200Nodes);

// The same work without the engine: per node two phase timers, a swing offset and a counter.
void BM_HandWrittenLoop200Nodes(benchmark::State& state) {
    // start is where the current leg began, previous the x written last frame, and leg is 0 for
    // the way out and 1 for the way back.
    struct Swing {
        float x, start, previous;
        double elapsed;
        int leg;
        double delay;
        long calls;
    };
    std::vector<Swing> nodes(kNodes);
    for (int i = 0; i < kNodes; ++i) {
        nodes[static_cast<size_t>(i)] = {
            static_cast<float>(i), static_cast<float>(i), static_cast<float>(i), 0, 0, 0, 0};
    }
    for (auto _ : state) {
        for (Swing& n : nodes) {
            n.elapsed += kFrame;
            // The time left over is carried into the next leg. On the eighth frame elapsed is
            // about 0.267, so 0.017 remains, start moves up by 7 and x becomes start - 0.47. One
            // test is enough because a frame is shorter than a leg.
            if (n.elapsed >= 0.25) {
                n.elapsed -= 0.25;
                n.start += n.leg == 0 ? 7.0f : -7.0f;
                n.leg ^= 1;
            }
            const float delta = n.leg == 0 ? 7.0f : -7.0f;
            // Adds any change made to x since the last frame. Nothing else moves x here, so it
            // adds zero, but the arithmetic is still done.
            n.start += n.x - n.previous;
            n.x = n.start + delta * static_cast<float>(n.elapsed / 0.25);
            n.previous = n.x;
            n.delay += kFrame;
            if (n.delay >= 0.5) {
                n.delay -= 0.5;
                ++n.calls;
            }
        }
        // Together these make the compiler treat the array as read, so the loop's writes cannot be
        // dropped.
        benchmark::DoNotOptimize(nodes.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HandWrittenLoop200Nodes);

} // namespace

BENCHMARK_MAIN();

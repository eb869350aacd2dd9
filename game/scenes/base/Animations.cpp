/*
 * Keeps the scene touch gate in the settings store and turns the effect helpers into engine
 * actions. The helpers are static and keep nothing between calls, so the store and the node's own
 * running actions carry all the state. The gate is only a flag: closing it stops no touch by
 * itself, and code that handles touches has to ask isSceneTouchEnable. An effect called with a
 * null node does nothing.
 */
#include "game/scenes/base/Animations.h"

#include "engine/actions/Animate.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "game/scenes/base/TemporaryKeys.h"

namespace {
constexpr double kSceneFadeSeconds = 0.5;
constexpr double kBlinkFadeSeconds = 0.05;
constexpr double kBlinkPauseSeconds = 2.0;
} // namespace

// Every derived screen passes through here, so one that wants the gate closed must close it after
// construction, as Splash does in showLoading.
Animations::Animations() {
    enableSceneTouch();
}

void Animations::enableSceneTouch() {
    engine::SettingsStore::instance().setBool(keys::kTouchState, true);
}

void Animations::disableSceneTouch() {
    engine::SettingsStore::instance().setBool(keys::kTouchState, false);
}

bool Animations::isSceneTouchEnable() {
    return engine::SettingsStore::instance().getBool(keys::kTouchState, true);
}

void Animations::runScene(engine::Scene* scene) {
    engine::Director::instance().replaceScene(scene, kSceneFadeSeconds);
}

void Animations::shakeNode(engine::Node* node, float dx, float dy, float duration) {
    if (!node) {
        return;
    }
    // The second move is the exact opposite of the first, so the node is back after 2 * duration
    // seconds and repeating does not make it drift.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::MoveBy::create(duration, engine::Vec2(dx, dy)),
        engine::MoveBy::create(duration, engine::Vec2(-dx, -dy)),
    })));
}

void Animations::eyeBlink(engine::Node* node, float hold) {
    if (!node) {
        return;
    }
    // One cycle lasts hold + 2.1 s: with a hold of 0.07 the node blinks every 2.17 s.
    node->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::FadeIn::create(kBlinkFadeSeconds),
        engine::DelayTime::create(hold),
        engine::FadeOut::create(kBlinkFadeSeconds),
        engine::DelayTime::create(kBlinkPauseSeconds),
    })));
}

void Animations::playAnimation(engine::Node* node, int count, const std::string& prefix,
                               float delay, unsigned int loops, bool reverse) {
    if (!node) {
        return;
    }
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(delay);
    // One pass only, because the Repeat below does the counting; a higher number here would
    // multiply with it.
    animation->setLoops(1);
    for (int i = 0; i < count; ++i) {
        // With count 3 and reverse set, i = 0, 1, 2 gives frames 2, 1, 0.
        const int frame = reverse ? count - 1 - i : i;
        animation->addSpriteFrameWithFile(prefix + std::to_string(frame) + ".png");
    }
    node->runAction(engine::Repeat::create(engine::Animate::create(animation), loops));
}

/*
 * Plays gestures with the runner's finger, ticking the runner between finger events so that the
 * game gets frames to react in. locate() turns targets into points before the finger is used, so a
 * target that is not found sends no input. A missing target or the game's end clears ok and stops
 * the gesture; dropped input only leaves a note, and the gesture goes on.
 */
#include "host/fingers/Gestures.h"

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "host/fingers/NodeFinder.h"
#include "host/run/GameRunner.h"
#include "host/script/InputObserver.h"

#include <cstdio>

namespace host {

// The first reason stays: a press dropped in a scene change and then a release of a finger no
// longer down report the scene change.
void Gestures::Result::note(Finger::Delivery delivery) {
    if (!dropped.empty()) {
        return;
    }
    switch (delivery) {
    case Finger::Delivery::Delivered:
        break;
    case Finger::Delivery::InTransition:
        dropped = "input dropped: a scene change was in progress";
        break;
    case Finger::Delivery::Suspended:
        dropped = "input dropped: the app is in the background";
        break;
    case Finger::Delivery::NotDown:
        dropped = "input dropped: the finger was taken away when the app left the foreground";
        break;
    }
}

namespace {
// An error already there is kept.
void ended(Gestures::Result& result) {
    if (result.ok) {
        result.ok = false;
        result.error = "the game ended the process";
    }
}
} // namespace

bool Gestures::locate(const Target& target, engine::Vec2& point, Result& result) const {
    if (!target.isNode()) {
        point = target.point;
        return true;
    }
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    // With no running scene the lookup answers null, and the error names the scene as "none".
    const engine::Node* node = NodeFinder::find(scene, target.node);
    if (!node) {
        result.ok = false;
        result.error = "no node '" + target.node + "' in the running scene (" +
                       (scene ? scene->traceName() : std::string("none")) + ")";
        return false;
    }
    // A finger finds the part of a node that is on the screen; nothing of a node wholly off it,
    // such as the stand-in the game puts far outside it for a node its editor file lacks.
    const auto visible =
        NodeFinder::visibleCentreOf(*node, engine::Director::instance().getVisibleSize());
    if (!visible) {
        const engine::Vec2 centre = NodeFinder::centreOf(*node);
        char where[96];
        std::snprintf(where, sizeof where, "(%g, %g)", centre.x, centre.y);
        result.ok = false;
        result.error = "node '" + target.node + "' is off the screen, at " + where;
        return false;
    }
    point = *visible;
    return true;
}

Gestures::Result Gestures::tap(const Target& target) {
    Result result = press(target);
    if (!result.ok) {
        return result;
    }
    // This is the frame the finger is held for. If the game ends in it, no release follows.
    if (!m_runner.tick()) {
        ended(result);
        return result;
    }
    result.note(m_runner.finger().release());
    return result;
}

Gestures::Result Gestures::press(const Target& target) {
    Result result;
    engine::Vec2 point;
    if (!locate(target, point, result)) {
        return result;
    }
    result.note(m_runner.finger().press(point));
    return result;
}

// Ticks before each move, so a press gets a frame before the first step, and no frame follows the
// last. From x 0 to 100 in 4 moves the finger goes to 25, 50, 75 and 100. With 0 moves it stays
// where it is.
void Gestures::moveSteps(engine::Vec2 to, int moves, Result& result) {
    Finger& finger = m_runner.finger();
    const engine::Vec2 from = finger.position();
    for (int i = 1; i <= moves; ++i) {
        if (!m_runner.tick()) {
            ended(result);
            return;
        }
        const float share = static_cast<float>(i) / static_cast<float>(moves);
        // The last step takes the end point itself, so rounding cannot leave the finger beside it.
        const engine::Vec2 point = i == moves ? to : from + (to - from) * share;
        result.note(finger.moveTo(point));
    }
}

Gestures::Result Gestures::moveTo(const Target& target, int moves) {
    Result result;
    engine::Vec2 point;
    if (locate(target, point, result)) {
        moveSteps(point, moves, result);
    }
    return result;
}

Gestures::Result Gestures::release() {
    Result result;
    result.note(m_runner.finger().release());
    return result;
}

Gestures::Result Gestures::drag(const Target& from, const Target& to, int moves) {
    Result result;
    engine::Vec2 start;
    engine::Vec2 end;
    // Both ends are fixed before the press; a node that moves during the drag is not followed.
    if (!locate(from, start, result) || !locate(to, end, result)) {
        return result;
    }
    result.note(m_runner.finger().press(start));
    moveSteps(end, moves, result);
    if (!result.ok) {
        return result;
    }
    result.note(m_runner.finger().release());
    return result;
}

Gestures::Result Gestures::key(engine::KeyCode code) {
    Result result;
    if (InputObserver* observer = m_runner.inputObserver()) {
        observer->keyed(code);
    }
    if (m_runner.isInBackground()) {
        result.note(Finger::Delivery::Suspended);
        return result;
    }
    engine::Director& director = engine::Director::instance();
    // The drop is noted, but the key still goes to the director, as touches do; down and up come
    // with no frame between them.
    if (director.isInTransition() || director.hasEnded()) {
        result.note(Finger::Delivery::InTransition);
    }
    director.handleKey(code, true);
    director.handleKey(code, false);
    return result;
}

} // namespace host

#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

// A scene change through black. The outgoing scene keeps running while the picture fades to
// black during the first half; at the midpoint it exits and the incoming scene enters; the
// incoming scene fades in and gets "transition finished" at the end, when the outgoing scene
// is cleaned up and released. Driven by the director, frame-exact like actions.
class TransitionFade {
public:
    TransitionFade(Scene* outgoing, Scene* incoming, double duration);

    // Advances the fade; returns true once it has finished (the callbacks have all run).
    bool advance(double dt);

    // The scene on screen: the outgoing one before the midpoint, the incoming one after.
    [[nodiscard]] Scene* shownScene() const;
    [[nodiscard]] Scene* incomingScene() const { return m_in.get(); }
    // The scene being left, until it is released at the end of the fade; null once released.
    [[nodiscard]] Scene* outgoingScene() const { return m_out.get(); }
    // Opacity of the black veil over the shown scene, 0 (clear) to 1 (black).
    [[nodiscard]] float veilOpacity() const;
    [[nodiscard]] bool isPastMidpoint() const { return m_pastMidpoint; }

    // Ends the fade at once, running every callback that is still due.
    void finishNow();

private:
    void reachMidpoint();
    void finish();

    RefPtr<Scene> m_out;
    RefPtr<Scene> m_in;
    double m_duration;
    double m_elapsed = 0;
    bool m_pastMidpoint = false;
    bool m_finished = false;
};

} // namespace engine

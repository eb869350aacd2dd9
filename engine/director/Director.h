#pragma once

#include "engine/actions/ActionManager.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/director/GLView.h"
#include "engine/director/Scheduler.h"
#include "engine/input/EventDispatcher.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class Scene;
class TransitionFade;
class Touch;

// Owns the virtual clock, the running scene and the per-frame work. Time advances only in
// tick(dt); one tick runs, in order: work posted to the main thread, a pending scene change,
// the fade of a scene change, node updates, actions, the audio clock, frame hooks, and the
// release pool.
// Everything but performInMainThread() is main-thread only.
class Director {
public:
    static Director& instance();

    // ---- view ----
    void setOpenGLView(GLView* view);
    [[nodiscard]] GLView* getOpenGLView() const { return m_view.get(); }
    [[nodiscard]] Size getVisibleSize() const;
    [[nodiscard]] Vec2 getVisibleOrigin() const;
    [[nodiscard]] Size getWinSize() const { return getVisibleSize(); }
    // View pixels (top-left origin) to GL/design points, through the view's policy.
    [[nodiscard]] Vec2 convertToGL(Vec2 viewPoint) const;
    [[nodiscard]] Vec2 convertToUI(Vec2 glPoint) const;

    // ---- frame loop ----
    void setAnimationInterval(double seconds) { m_interval = seconds; }
    [[nodiscard]] double getAnimationInterval() const { return m_interval; }
    void setDisplayStats(bool on) { m_displayStats = on; }
    [[nodiscard]] bool isDisplayStats() const { return m_displayStats; }
    // While stopped, tick() advances nothing at all.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    [[nodiscard]] bool isAnimating() const { return m_animating; }
    // Ends the director: the frame loop stops for good (until reset()).
    void end();
    [[nodiscard]] bool hasEnded() const { return m_ended; }

    // ---- scenes ----
    // Makes `scene` the running scene at once, entered and transition finished.
    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next tick; through a fade through black
    // when `fadeSeconds` > 0 (see TransitionFade), else at once.
    void replaceScene(Scene* scene, double fadeSeconds = 0);
    // The scene on screen (during a fade: the outgoing, then the incoming scene).
    [[nodiscard]] Scene* getRunningScene() const;
    [[nodiscard]] bool isInTransition() const { return m_transition != nullptr; }
    // The scene a replaceScene() asked for that has not started yet, or null.
    [[nodiscard]] Scene* getPendingScene() const { return m_pending.get(); }
    [[nodiscard]] const TransitionFade* getTransition() const { return m_transition.get(); }

    // ---- clock ----
    void tick(double dt);
    [[nodiscard]] double getTime() const { return m_time; }
    [[nodiscard]] uint64_t getFrameCount() const { return m_frames; }
    // Called with dt at the end of every tick that advanced; returns an id for removal.
    int addFrameHook(std::function<void(double)> hook);
    void removeFrameHook(int id);

    // ---- threads ----
    // Thread-safe: `work` runs on the main thread at the start of the next tick.
    void performInMainThread(std::function<void()> work);
    [[nodiscard]] bool isMainThread() const { return std::this_thread::get_id() == m_mainThread; }
    // The calling thread becomes the main thread (the host calls this before launching).
    void claimMainThread() { m_mainThread = std::this_thread::get_id(); }

    // ---- input from the host, in view pixels; ignored during a scene change ----
    void handleTouchBegan(int id, Vec2 viewPoint);
    void handleTouchMoved(int id, Vec2 viewPoint);
    void handleTouchEnded(int id, Vec2 viewPoint);
    void handleTouchCancelled(int id, Vec2 viewPoint);
    void handleKey(KeyCode code, bool pressed);
    void handleAcceleration(const Acceleration& acceleration);
    // Touches that began and have not ended or been cancelled yet.
    [[nodiscard]] size_t getActiveTouchCount() const { return m_touches.size(); }

    // ---- parts ----
    [[nodiscard]] Scheduler& getScheduler() { return m_scheduler; }
    [[nodiscard]] ActionManager& getActionManager() { return m_actions; }
    [[nodiscard]] EventDispatcher& getEventDispatcher() { return m_dispatcher; }

    // Tears everything down as at process start: scenes exit and are released, listeners,
    // actions and updates are removed, the pool is drained, the clock and view are reset.
    void reset();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    ~Director();
    void startPendingScene();
    void setRunning(Scene* scene);
    void dispatchTouch(TouchPhase phase, int id, Vec2 viewPoint);
    [[nodiscard]] bool acceptsInput() const { return !m_transition && !m_ended; }

    RefPtr<GLView> m_view;
    double m_interval = 1.0 / 60;
    bool m_displayStats = false;
    bool m_animating = true;
    bool m_ended = false;

    RefPtr<Scene> m_running;
    RefPtr<Scene> m_pending;
    double m_pendingFade = 0;
    std::unique_ptr<TransitionFade> m_transition;

    double m_time = 0;
    uint64_t m_frames = 0;

    Scheduler m_scheduler;
    ActionManager m_actions;
    EventDispatcher m_dispatcher;
    std::map<int, RefPtr<Touch>> m_touches;

    std::vector<std::pair<int, std::function<void(double)>>> m_frameHooks;
    int m_nextHookId = 1;

    std::mutex m_queueMutex;
    std::vector<std::function<void()>> m_queue;
    std::thread::id m_mainThread;
};

} // namespace engine

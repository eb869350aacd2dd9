/*
 * Drives the game frame by frame and routes host input to the scene on screen. tick() moves the
 * clock, runs posted work, starts a requested scene and then updates the engine's parts in a fixed
 * order. replaceScene() normally only records a request, which startPendingScene() picks up in a
 * later step once no fade is running. While a fade runs or after end(), input is dropped, not
 * queued. Scenes are held by RefPtr, and local references keep them alive through their exit
 * callbacks.
 */
#include "engine/director/Director.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/ReleasePool.h"
#include "engine/core/Trace.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace engine {

Director& Director::instance() {
    // Never destroyed: nodes still alive at process exit call back into it from their
    // destructors.
    static Director* director = new Director();
    return *director;
}

Director::Director() : m_mainThread(std::this_thread::get_id()) {}

Director::~Director() = default;

void Director::setOpenGLView(GLView* view) {
    m_view = view;
}

Size Director::getVisibleSize() const {
    return m_view ? m_view->getVisibleSize() : Size{960, 640};
}

Vec2 Director::getVisibleOrigin() const {
    return m_view ? m_view->getVisibleOrigin() : Vec2{0, 0};
}

Vec2 Director::convertToGL(Vec2 viewPoint) const {
    if (!m_view) {
        // Without a view only y is flipped, within the default 960 by 640: y = 100 becomes 540.
        return {viewPoint.x, getVisibleSize().height - viewPoint.y};
    }
    return m_view->viewToGL(viewPoint);
}

Vec2 Director::convertToUI(Vec2 glPoint) const {
    if (!m_view) {
        return {glPoint.x, getVisibleSize().height - glPoint.y};
    }
    return m_view->glToView(glPoint);
}

void Director::end() {
    m_ended = true;
    m_animating = false;
}

void Director::runWithScene(Scene* scene) {
    // A second call does nothing while a scene is running; use replaceScene() for that.
    if (!scene || m_running) {
        return;
    }
    // Set before the callbacks, so getRunningScene() already answers this scene inside onEnter().
    setRunning(scene);
    scene->onEnter();
    scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene, double fadeSeconds) {
    if (!scene) {
        return;
    }
    // With nothing on screen there is nothing to replace, so the scene starts now, without a fade
    // and without waiting for a tick.
    if (!m_running && !m_transition) {
        runWithScene(scene);
        return;
    }
    // The last request wins; a request made during a fade starts when the fade has finished.
    m_pending = scene;
    m_pendingFade = fadeSeconds;
}

Scene* Director::getRunningScene() const {
    // During a fade m_running is already the incoming scene, so the transition has to say which
    // one is shown.
    if (m_transition) {
        return m_transition->shownScene();
    }
    return m_running.get();
}

void Director::setRunning(Scene* scene) {
    m_running = scene;
}

void Director::startPendingScene() {
    if (!m_pending || m_transition) {
        return;
    }
    // Taken out of m_pending before any callback runs, so a replaceScene() made from onExit() or
    // onEnter() is kept for the next tick.
    RefPtr<Scene> incoming = std::move(m_pending);
    m_pending.reset();
    // Keeps the old scene alive after setRunning() drops the director's reference to it.
    RefPtr<Scene> outgoing = m_running;
    if (m_pendingFade > 0) {
        m_transition =
            std::make_unique<TransitionFade>(outgoing.get(), incoming.get(), m_pendingFade);
        // On this path no enter or exit callback is called here; from now on the fade is driven by
        // advance() in tick().
        setRunning(incoming.get());
        return;
    }
    setRunning(incoming.get());
    if (outgoing) {
        outgoing->onExitTransitionDidStart();
        outgoing->onExit();
        outgoing->cleanup();
    }
    incoming->onEnter();
    incoming->onEnterTransitionDidFinish();
}

void Director::tick(double dt) {
    // A zero or negative dt counts no frame and leaves posted work in the queue.
    if (!m_animating || dt <= 0) {
        return;
    }
    m_time += dt;
    ++m_frames;
    // Stamped before any work, so events emitted in this tick carry its time and frame.
    Trace::setClock(m_time, m_frames);
    m_actions.beginTick();

    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(m_queueMutex);
        // Swapping empties the queue under the lock and runs the jobs outside it. A job may
        // therefore post more work without a deadlock, and that work waits for the next tick.
        work.swap(m_queue);
    }
    for (auto& job : work) {
        job();
    }

    startPendingScene();
    // A fade that has just started already advances by this dt. One that ends here leaves a
    // waiting request to the next tick, since startPendingScene() has already run.
    if (m_transition && m_transition->advance(dt)) {
        m_transition.reset();
    }
    m_scheduler.update(dt);
    m_actions.update(dt);
    AudioEngine::instance().update(dt);
    if (!m_frameHooks.empty()) {
        // Because of the copy, a hook removed during this pass still runs once more, and one added
        // starts with the next tick.
        const auto hooks = m_frameHooks; // a hook may add or remove hooks
        for (const auto& [id, hook] : hooks) {
            hook(dt);
        }
    }
    ReleasePool::instance().drain();
}

int Director::addFrameHook(std::function<void(double)> hook) {
    // Ids are not reused, even after reset(), so removing with an old id cannot hit a newer hook.
    const int id = m_nextHookId++;
    m_frameHooks.emplace_back(id, std::move(hook));
    return id;
}

void Director::removeFrameHook(int id) {
    std::erase_if(m_frameHooks, [id](const auto& entry) { return entry.first == id; });
}

void Director::performInMainThread(std::function<void()> work) {
    std::lock_guard lock(m_queueMutex);
    m_queue.push_back(std::move(work));
}

void Director::dispatchTouch(TouchPhase phase, int id, Vec2 viewPoint) {
    if (!acceptsInput()) {
        // Ignored, but a touch that ends now is over all the same: kept, it would count as a
        // finger still down for good.
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            m_touches.erase(id);
        }
        return;
    }
    const Vec2 gl = convertToGL(viewPoint);
    RefPtr<Touch> touch;
    if (phase == TouchPhase::Began) {
        touch = new Touch(id, viewPoint, gl);
        touch->release(); // the RefPtr holds the only reference
        // A repeated Began with the same id replaces the earlier Touch.
        m_touches[id] = touch;
    } else {
        const auto it = m_touches.find(id);
        // The touch began while input was ignored, or was never reported, so its later phases are
        // dropped too.
        if (it == m_touches.end()) {
            return;
        }
        touch = it->second;
        touch->moveTo(viewPoint, gl);
        if (phase != TouchPhase::Moved) {
            // Erased before the dispatch, so listeners see a touch count without this finger; the
            // local RefPtr keeps the Touch alive until the dispatch returns.
            m_touches.erase(it);
        }
    }
    m_dispatcher.dispatchTouch(phase, touch.get(), getRunningScene());
}

void Director::handleTouchBegan(int id, Vec2 viewPoint) {
    dispatchTouch(TouchPhase::Began, id, viewPoint);
}

void Director::handleTouchMoved(int id, Vec2 viewPoint) {
    dispatchTouch(TouchPhase::Moved, id, viewPoint);
}

void Director::handleTouchEnded(int id, Vec2 viewPoint) {
    dispatchTouch(TouchPhase::Ended, id, viewPoint);
}

void Director::handleTouchCancelled(int id, Vec2 viewPoint) {
    dispatchTouch(TouchPhase::Cancelled, id, viewPoint);
}

void Director::handleKey(KeyCode code, bool pressed) {
    if (acceptsInput()) {
        m_dispatcher.dispatchKey(code, pressed, getRunningScene());
    }
}

void Director::handleAcceleration(const Acceleration& acceleration) {
    if (acceptsInput()) {
        m_dispatcher.dispatchAcceleration(acceleration, getRunningScene());
    }
}

void Director::reset() {
    // The fade is finished first, while both scenes are still held; the incoming one is already
    // m_running and is torn down below.
    if (m_transition) {
        m_transition->finishNow();
        m_transition.reset();
    }
    m_pending.reset();
    if (m_running) {
        RefPtr<Scene> scene = std::move(m_running);
        // Cleared before the exit callbacks, during which getRunningScene() answers null.
        m_running.reset();
        if (scene->isRunning()) {
            scene->onExitTransitionDidStart();
            scene->onExit();
        }
        scene->cleanup();
    }
    // Cleared after the scene's teardown, so whatever its callbacks registered goes as well.
    m_dispatcher.removeAllEventListeners();
    m_actions.removeAll();
    m_scheduler.unscheduleAll();
    m_touches.clear();
    m_frameHooks.clear();
    {
        std::lock_guard lock(m_queueMutex);
        m_queue.clear();
    }
    ReleasePool::instance().drain();
    // Released late, so the scene's exit callbacks can still convert points through it.
    m_view.reset();
    m_interval = 1.0 / 60;
    m_displayStats = false;
    m_animating = true;
    m_ended = false;
    m_time = 0;
    m_frames = 0;
    Trace::setClock(0, 0);
}

} // namespace engine

/*
 * Turns what the app's host reports into calls on the director singleton, and holds only what lies
 * between the two: the paused flag, the surface size and the pointers now down. A session runs
 * from create() through any number of step(), touch() and draw() calls to destroy(). Time reaches
 * the game only through step(), as whole ticks of fixed length, and draw() advances nothing. The
 * map of pointers down decides which touches the director hears of, so each move, up or cancel it
 * receives follows a began for the same id.
 */
#include "engine/app/AppSession.h"

#include "engine/content/FileUtils.h"
#include "engine/content/ParticleConfigCache.h"
#include "engine/core/ReleasePool.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/SettingsStore.h"

namespace engine {

namespace {
constexpr double kFrameSeconds = 1.0 / FrameClock::kFramesPerSecond;
} // namespace

bool AppSession::create(const Setup& setup, std::string& error) {
    Director& director = Director::instance();
    director.claimMainThread();
    Application* application = Application::getInstance();
    if (!application) {
        error = "the game library made no application object";
        return false;
    }
    // The settings and the asset root are set before the launch callback, which can therefore
    // already read both.
    if (!setup.dataFolder.empty()) {
        SettingsStore::instance().open(setup.dataFolder);
    }
    if (!setup.assetFolder.empty()) {
        FileUtils::instance().setDefaultRoot(setup.assetFolder);
    }
    m_surface = setup.surface;
    m_density = setup.density;
    // As on the phone: the GL context (and with it the view) exists before launching finishes.
    application->initGLContextAttrs();
    director.setOpenGLView(GLView::createWithFrameSize("dairy", m_surface));
    if (!application->applicationDidFinishLaunching()) {
        error = "the game's launch callback reported failure";
        return false;
    }
    return true;
}

int AppSession::step(int64_t nowNanos) {
    Director& director = Director::instance();
    if (m_paused || director.hasEnded()) {
        return 0;
    }
    // The clock is not asked while paused or after the end. The loop checks for the end before
    // each tick: with 3 frames due and the game ending in the first, one tick runs and the answer
    // is 1.
    const int frames = m_clock.framesFor(nowNanos);
    int ran = 0;
    while (ran < frames && !director.hasEnded()) {
        director.tick(kFrameSeconds);
        ++ran;
    }
    return ran;
}

void AppSession::touch(int pointerId, TouchPhase phase, Vec2 pixels) {
    if (m_paused) {
        return;
    }
    Director& director = Director::instance();
    const auto down = m_down.find(pointerId);
    if (phase == TouchPhase::Down) {
        // A second down for an id already in the map is dropped, and its first position stays.
        if (down == m_down.end()) {
            m_down.emplace(pointerId, pixels);
            director.handleTouchBegan(pointerId, pixels);
        }
        return;
    }
    if (down == m_down.end()) {
        return;
    }
    switch (phase) {
    case TouchPhase::Move:
        down->second = pixels;
        director.handleTouchMoved(pointerId, pixels);
        return;
    case TouchPhase::Up:
        // The pointer leaves the map before the game's handler runs, so a later pause or resize
        // cannot cancel a touch that has already ended.
        m_down.erase(down);
        director.handleTouchEnded(pointerId, pixels);
        return;
    case TouchPhase::Cancel:
        m_down.erase(down);
        director.handleTouchCancelled(pointerId, pixels);
        return;
    case TouchPhase::Down:
        return;
    }
}

void AppSession::backKey() {
    if (m_paused) {
        return;
    }
    Director& director = Director::instance();
    director.handleKey(KeyCode::KEY_BACK, true);
    director.handleKey(KeyCode::KEY_BACK, false);
}

void AppSession::cancelTouches() {
    Director& director = Director::instance();
    for (const auto& [id, pixels] : m_down) {
        director.handleTouchCancelled(id, pixels);
    }
    m_down.clear();
}

void AppSession::pause() {
    if (m_paused) {
        return;
    }
    // This comes before the background callback, so the game has no touch open when it is told. A
    // late up for one of these pointers finds no entry in the map and is dropped.
    cancelTouches();
    m_paused = true;
    if (Application* application = Application::getInstance()) {
        application->applicationDidEnterBackground();
    }
}

void AppSession::resume() {
    if (!m_paused) {
        return;
    }
    if (Application* application = Application::getInstance()) {
        application->applicationWillEnterForeground();
    }
    m_paused = false;
    // Without the restart, the time spent in the background could count as frames due.
    m_clock.restart();
}

void AppSession::surfaceChanged(Size surface) {
    cancelTouches();
    m_surface = surface;
    if (GLView* view = Director::instance().getOpenGLView()) {
        view->setFrameSize(surface);
    }
}

size_t AppSession::frameBytes() const {
    // The sides are widened before they are multiplied, so the product is not computed in int or
    // float: 1080 x 2400 gives 10368000 bytes. Fractions are cut off per side, as in draw().
    return static_cast<size_t>(m_surface.width) * static_cast<size_t>(m_surface.height) * 4;
}

bool AppSession::draw(uint8_t* out, std::string& error) {
    if (!m_frames.write(m_renderer, static_cast<int>(m_surface.width),
                        static_cast<int>(m_surface.height), out)) {
        error = "the surface's size cannot be drawn";
        return false;
    }
    return true;
}

void AppSession::destroy() {
    m_down.clear();
    // What the process held, taken down so that a new activity in the same process can create
    // the game again as at process start.
    Director& director = Director::instance();
    director.reset();
    director.claimMainThread();
    FileUtils& files = FileUtils::instance();
    files.clearSearchPaths();
    files.purgeCachedEntries();
    ParticleConfigCache::instance().clear();
    TextureCache::instance().removeAllTextures();
    // The pool is drained after the scenes and caches have let go of their objects, and the
    // settings store stays open until that is done.
    ReleasePool::instance().drain();
    SettingsStore::instance().close();
}

} // namespace engine

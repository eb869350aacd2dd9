/*
 * Takes the game library through launch, frames and end. launch() sets up the folders and the view
 * before the game's launch callback; then tick() runs single frames, and tickFrames() and runFor()
 * loop over it. All of them stop on m_ended, which is set by the process end handler with the
 * game's status, or by stop() with a reason. relaunch() tells the two apart by m_stopReason and
 * starts over only when that is empty.
 */
#include "host/run/GameRunner.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/ProcessEnd.h"
#include "engine/core/TraceWriter.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/GameHost.h"
#include "game/app/PlatformStart.h"
#include "host/run/JavaSide.h"
#include "host/script/InputObserver.h"

#include <cmath>

namespace host {

GameRunner::GameRunner(JavaSide& java, TraceWriter* writer) : m_java(java), m_writer(writer) {
    // The handler captures `this`, which is why the destructor takes it out again. Only the first
    // end counts: after status 3, a later 0 changes nothing.
    engine::setProcessEndHandler([this](int status) {
        if (!m_ended) {
            m_ended = true;
            m_status = status;
        }
    });
}

GameRunner::~GameRunner() {
    engine::setProcessEndHandler({});
}

bool GameRunner::launch(const Setup& setup, std::string& error) {
    engine::Director& director = engine::Director::instance();
    director.claimMainThread();

    // Java has run it already when the stand-in loaded the library; it runs once either way.
    dairy_game_start();
    engine::Application* application = engine::Application::getInstance();
    if (!application) {
        error = "the game library made no application object";
        return false;
    }

    // The folders must be known before the launch callback below, where the game's own code starts
    // to run.
    engine::SettingsStore::instance().setThrowawayFolder(setup.dataIsThrowaway);
    GameHost::setDataFolder(setup.dataFolder);
    GameHost::setAssetFolder(setup.assetFolder);

    // As on the phone: the GL context (and with it the view) exists before launching finishes.
    application->initGLContextAttrs();
    director.setOpenGLView(engine::GLView::createWithFrameSize("dairy", setup.frame));

    if (!application->applicationDidFinishLaunching()) {
        error = "the game's launch callback reported failure";
        return false;
    }
    if (m_writer) {
        m_writer->flush();
    }
    // The callback can report success although the game asked to end the process during it, so the
    // flag is tested separately.
    if (m_ended) {
        error =
            "the game ended the process during launch (status " + std::to_string(m_status) + ")";
        return false;
    }
    return true;
}

bool GameRunner::relaunch(const Setup& setup, std::string& error) {
    if (!m_ended || !m_stopReason.empty()) {
        error = "the game can be launched again only after it ended the process itself";
        return false;
    }
    GameHost::resetProcessState();
    engine::SettingsStore::instance().close();
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    if (audio.recorder()) {
        audio.setBackend(nullptr); // a new process starts silent
    }
    m_java.reset();
    for (Finger& finger : m_fingers) {
        // The new finger keeps only the touch id, so no touch of the ended game lives on, and the
        // observer has to be handed over again.
        finger = Finger(finger.touchId());
        finger.setObserver(m_input);
    }
    m_background = false;
    // Must be cleared before launch(), which would otherwise take the old end for a new one.
    // m_frames and m_elapsed are not reset and go on counting across launches.
    m_ended = false;
    m_status = 0;
    return launch(setup, error);
}

bool GameRunner::tick() {
    if (m_ended) {
        return false;
    }
    double dt = kFrameSeconds;
    // Without a source dt stays at 1/30 s. A source that refuses the frame ends the run before the
    // director has ticked.
    if (m_source && !m_source->begin(dt)) {
        stop(m_source->whyEnded());
        return false;
    }
    engine::Director::instance().tick(dt);
    ++m_frames;
    if (m_input) {
        m_input->ticked();
    }
    m_elapsed += dt;
    // The game may have ended during the tick, and then gets no more answers. The source's end()
    // and the flush below still run, so that last frame is shown and its trace written.
    if (!m_ended) {
        m_java.deliverPending();
    }
    if (m_source) {
        m_source->end();
    }
    if (m_writer) {
        m_writer->flush();
    }
    if (!m_ended && m_observer && !m_observer()) {
        // The observer calls stop() with its reason; one that does not still ends the run.
        if (!m_ended) {
            stop("the run was stopped");
        }
    }
    return !m_ended;
}

bool GameRunner::runFor(double seconds) {
    if (!m_source) {
        // Rounded because 1/30 is not exact in binary and truncating could lose a frame: 0.5 s
        // gives 15 frames, while 0.01 s gives none.
        return tickFrames(std::llround(seconds / kFrameSeconds));
    }
    // Measured on the added dt, not on a clock. The last frame may overshoot: 0.1 s at 0.04 s a
    // frame takes three frames and ends at 0.12.
    const double until = m_elapsed + seconds;
    while (m_elapsed < until) {
        if (!tick()) {
            return false;
        }
    }
    return true;
}

void GameRunner::stop(const std::string& reason) {
    // The first end wins. After the game ended itself, its status stays and m_stopReason remains
    // empty, as relaunch() requires.
    if (m_ended) {
        return;
    }
    m_ended = true;
    m_status = 0;
    m_stopReason = reason;
}

bool GameRunner::tickFrames(int64_t frames) {
    for (int64_t i = 0; i < frames; ++i) {
        if (!tick()) {
            return false;
        }
    }
    return !m_ended;
}

double GameRunner::gameTime() const {
    return engine::Director::instance().getTime();
}

uint64_t GameRunner::gameFrames() const {
    return engine::Director::instance().getFrameCount();
}

void GameRunner::enterBackground() {
    if (m_background) {
        return;
    }
    if (m_input) {
        m_input->wentToBackground();
    }
    // Fingers are suspended before the application callback, so their touches are cancelled before
    // the game goes to the background.
    for (Finger& finger : m_fingers) {
        finger.setSuspended(true);
    }
    m_background = true;
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationDidEnterBackground();
    }
}

void GameRunner::enterForeground() {
    if (!m_background) {
        return;
    }
    if (m_input) {
        m_input->cameToForeground();
    }
    if (engine::Application* application = engine::Application::getInstance()) {
        application->applicationWillEnterForeground();
    }
    // The reverse order of enterBackground(): the game is back before the fingers may touch again.
    m_background = false;
    for (Finger& finger : m_fingers) {
        finger.setSuspended(false);
    }
}

void GameRunner::setInputObserver(InputObserver* observer) {
    m_input = observer;
    for (Finger& finger : m_fingers) {
        finger.setObserver(observer);
    }
}

void GameRunner::showScene(engine::Scene* scene) {
    engine::Director::instance().replaceScene(scene);
}

} // namespace host

/*
 * Paces a run by a desktop window in real time. begin() polls the window's events and measures dt
 * before a tick; end() presents the picture after it and sleeps out the rest of the interval. Both
 * share m_frameStart, so end() belongs after a begin() that answered true. The signal handler
 * reaches this loop only through one flag, which begin() reads.
 */
#include "host/pictures/WindowFrames.h"

#include "engine/director/Director.h"
#include "engine/render/WindowFrontEnd.h"

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace host {

std::unique_ptr<WindowFrames> WindowFrames::open(const engine::WindowModule& module,
                                                 engine::Size frame, std::string& error) {
    // Asked without any display, SDL's probing prints the client libraries' own complaints
    // before it gives up; one line of ours says it all.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    // SDL_VIDEODRIVER alone is enough, since it can name a driver that needs no display. A
    // variable set to an empty value counts as unset.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        std::fprintf(stderr, "dairy: %s\n", error.c_str());
        return nullptr;
    }
    std::unique_ptr<engine::WindowFrontEnd> window = module.openWindow("dairy", frame, &error);
    if (!window) {
        return nullptr;
    }
    return std::unique_ptr<WindowFrames>(new WindowFrames(std::move(window)));
}

WindowFrames::WindowFrames(std::unique_ptr<engine::WindowFrontEnd> window)
    : m_window(std::move(window)) {}

WindowFrames::~WindowFrames() = default;

void WindowFrames::close() {
    m_window->close();
}

void WindowFrames::setInputHandler(
    std::function<void(const engine::WindowFrontEnd::Input&)> handler) {
    m_window->setInputHandler(std::move(handler));
}

namespace {
// A handler may portably write only such a type, so the closing itself waits for begin(). Nothing
// sets the flag back to 0.
volatile std::sig_atomic_t g_interrupted = 0;
void interrupt(int) {
    g_interrupted = 1;
}
} // namespace

void WindowFrames::closeOnInterrupt() {
    struct sigaction action {};
    action.sa_handler = &interrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

namespace {
double animationInterval() {
    const double interval = engine::Director::instance().getAnimationInterval();
    // With an interval of 0 the first dt would be 0 and end() would not wait.
    return interval > 0 ? interval : GameRunner::kFrameSeconds;
}
} // namespace

bool WindowFrames::begin(double& dt) {
    if (g_interrupted) {
        m_window->close();
    }
    if (!m_window->isOpen() || !m_window->pollEvents()) {
        return false;
    }
    m_frameStart = Clock::now();
    // Frames starting at 10.00 s and 10.04 s give a dt of 0.04, unless kMaxStep is smaller. The
    // first frame has no m_previous to measure from.
    dt = m_started ? std::min(engine::WindowFrontEnd::kMaxStep,
                              std::chrono::duration<double>(m_frameStart - m_previous).count())
                   : animationInterval();
    m_started = true;
    m_previous = m_frameStart;
    return true;
}

void WindowFrames::end() {
    m_window->present();
    // The deadline counts from the frame's start, so work is part of the interval: at 1/30 s, 20
    // ms of work leave about 13 ms of sleep. A deadline already past returns at once.
    const auto due = m_frameStart + std::chrono::duration<double>(animationInterval());
    std::this_thread::sleep_until(std::chrono::time_point_cast<Clock::duration>(due));
}

} // namespace host

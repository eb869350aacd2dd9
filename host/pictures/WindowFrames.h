#pragma once

#include "engine/render/WindowFrontEnd.h"
#include "engine/render/WindowModule.h"
#include "host/run/GameRunner.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace host {

// `dairy window`: every frame of the run is a frame of the desktop window. Before the tick the
// window's mouse and key events go to the director; the tick's dt is the real time since the
// previous frame (the first frame gets the director's animation interval, a stall at most
// WindowFrontEnd::kMaxStep), as the window's own loop hands it; after the tick the frame is shown
// and the rest of the animation interval waited out. Closing the window ends the run.
//
// Main thread only.
class WindowFrames : public GameRunner::FrameSource {
public:
    // Opens the window of `frame` pixels through the window module. Null when it cannot be
    // opened, with `error` set and one line saying why on the error stream.
    static std::unique_ptr<WindowFrames> open(const engine::WindowModule& module,
                                              engine::Size frame, std::string& error);
    ~WindowFrames() override;
    WindowFrames(const WindowFrames&) = delete;
    WindowFrames& operator=(const WindowFrames&) = delete;

    bool begin(double& dt) override;
    void end() override;
    [[nodiscard]] std::string whyEnded() const override { return "the window was closed"; }

    // Makes the next frame the last, as closing the window does.
    void close();
    // The window's input goes to `handler` instead of the director (see WindowFrontEnd).
    void setInputHandler(std::function<void(const engine::WindowFrontEnd::Input&)> handler);
    // An interrupt (SIGINT, SIGTERM: Ctrl-C in the terminal) from now on closes the window as its
    // close button does, so the run ends whole: its summary, its trace, a recording.
    static void closeOnInterrupt();

private:
    using Clock = std::chrono::steady_clock;
    explicit WindowFrames(std::unique_ptr<engine::WindowFrontEnd> window);

    std::unique_ptr<engine::WindowFrontEnd> m_window;
    bool m_started = false;
    Clock::time_point m_previous;
    Clock::time_point m_frameStart;
};

} // namespace host

#pragma once

#include "engine/content/PngImage.h"
#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"

#include <cstdint>
#include <functional>

namespace engine {

// The desktop front end as its users see it: a window that shows the director's frames and
// turns a person's mouse and keys into the director's touches and keys. Only an interface: the
// window itself (SdlWindowFrontEnd, on SDL2) lives in the window module, which the host opens at
// run time, so that nothing else that links the engine loads SDL (see WindowModule).
//
// Main thread only; one window at a time.
class WindowFrontEnd {
public:
    // The largest dt run() hands over: after a stall (a dragged window, a debugger) the game goes
    // on where it was rather than jumping ahead.
    static constexpr double kMaxStep = 0.25;

    virtual ~WindowFrontEnd() = default;
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // What the window's mouse, keys and state make of a person's play: the left button's
    // touch 0 in view pixels, keys, the window minimised or hidden (the app in the background)
    // and restored or shown again (the app back; each comes only after the other).
    struct Input {
        enum class Kind { Press, Move, Release, Cancel, Key, Background, Foreground };
        Kind kind;
        Vec2 viewPoint;                  // Press, Move, Release, Cancel
        KeyCode key = KeyCode::KEY_NONE; // Key
        bool down = false;               // Key: pressed, else released
    };
    // Input goes to `handler` in place of the director, from the next pollEvents() on (empty:
    // to the director, the default; minimising and restoring then change nothing).
    virtual void setInputHandler(std::function<void(const Input&)> handler) = 0;

    // Delivers every pending event to the director (or the input handler); false once the
    // window has been closed, by its close button or by being destroyed from outside.
    virtual bool pollEvents() = 0;
    // Renders the director's frame now and shows it.
    virtual void present() = 0;
    // Until the window is closed or `step` answers false, once a frame: deliver the events, call
    // step(dt) with the real seconds since the previous frame (the first frame gets the
    // director's animation interval; never more than kMaxStep), present, and wait out the rest of
    // the animation interval. The host ticks the director in `step`. Answers the frames run.
    virtual uint64_t run(const std::function<bool(double dt)>& step) = 0;
    // Makes run() end after the frame in progress, as closing the window does.
    virtual void close() = 0;
    [[nodiscard]] virtual bool isOpen() const = 0;

    // The window's size in pixels, and the size its pictures are drawn at (SDL stretches them
    // over the window).
    [[nodiscard]] virtual Size frameSize() const = 0;
    [[nodiscard]] virtual Size renderSize() const = 0;
    // The picture shown last, at renderSize() (black before the first present()).
    [[nodiscard]] virtual const Image& lastFrame() const = 0;

protected:
    WindowFrontEnd() = default;
};

} // namespace engine

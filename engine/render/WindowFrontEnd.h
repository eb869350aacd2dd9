#pragma once

#include "engine/content/PngImage.h"
#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"
#include "engine/render/SoftwareRenderer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// SDL's own types, kept out of this header.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace engine {

// The desktop front end: a window that shows the director's frames, drawn by the software
// renderer (so it shows exactly what a screenshot would), and turns the mouse and the keyboard
// into the director's touches and keys.
//
// Mouse: the left button pressed, moved and released is touch 0 began, moved and ended, in view
// pixels (top-left origin; the director converts them through the view's exact fit). A press cut
// short by the window losing focus is cancelled. Keys: Escape is the back key, Backspace the
// backspace key, the others by name (letters, digits, Enter, Space, Tab, the arrows); keys the
// engine does not know, and a held key's repeats, are dropped. Closing the window ends run().
//
// The window is the one part of the engine that reads a clock: run() measures real time and
// hands it to its step as dt. Not part of the core engine library (it needs SDL). Main thread
// only; one window at a time.
class WindowFrontEnd {
public:
    // The largest dt run() hands over: after a stall (a dragged window, a debugger) the game goes
    // on where it was rather than jumping ahead.
    static constexpr double kMaxStep = 0.25;

    // Opens a window of `frameSize` pixels. Null, with one error line and `error` set, when there
    // is no display, another window is open, or the size is out of 1..kMaxPngSide a side. The
    // shared libraries loaded by then (SDL's display clients among them) stay loaded until the
    // process ends, so that what they allocated never looks leaked.
    static std::unique_ptr<WindowFrontEnd> open(const std::string& title, Size frameSize,
                                                std::string* error = nullptr);
    ~WindowFrontEnd();
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // What the window's mouse, keys and state make of a person's play: the left button's
    // touch 0 in view pixels, keys, the window minimised or hidden (the app in the background)
    // and restored or shown again (a Foreground may come while already in the foreground).
    struct Input {
        enum class Kind { Press, Move, Release, Cancel, Key, Background, Foreground };
        Kind kind;
        Vec2 viewPoint;                  // Press, Move, Release, Cancel
        KeyCode key = KeyCode::KEY_NONE; // Key
        bool down = false;               // Key: pressed, else released
    };
    // Input goes to `handler` in place of the director, from the next pollEvents() on (empty:
    // to the director, the default; minimising and restoring then change nothing).
    void setInputHandler(std::function<void(const Input&)> handler) {
        m_inputHandler = std::move(handler);
    }

    // Delivers every pending event to the director (or the input handler); false once the
    // window has been closed.
    bool pollEvents();
    // Renders the director's frame now and shows it.
    void present();
    // Until the window is closed or `step` answers false, once a frame: deliver the events, call
    // step(dt) with the real seconds since the previous frame (the first frame gets the
    // director's animation interval; never more than kMaxStep), present, and wait out the rest of
    // the animation interval. The host ticks the director in `step`. Answers the frames run.
    uint64_t run(const std::function<bool(double dt)>& step);
    // Makes run() end after the frame in progress, as closing the window does.
    void close() { m_open = false; }
    [[nodiscard]] bool isOpen() const { return m_open; }

    // The window's size in pixels (the picture is drawn at renderSize() and SDL stretches it
    // over the window).
    [[nodiscard]] Size frameSize() const;
    [[nodiscard]] Size renderSize() const;
    // The size the frames of a window of `window` pixels are drawn at: the window's own, which
    // is the sharpest, while it holds at most kMaxRenderPixels pixels; beyond that the largest
    // size of the window's shape that does, so that a huge window costs no more a frame than a
    // 1920 x 1280 one.
    static constexpr double kMaxRenderPixels = 1920.0 * 1280.0;
    [[nodiscard]] static Size renderSizeFor(Size window);
    [[nodiscard]] SoftwareRenderer& renderer() { return m_renderer; }
    // The picture shown last, at renderSize() (black before the first present()).
    [[nodiscard]] const Image& lastFrame() const { return m_frame; }

    // The engine's key for an SDL key code, or KEY_NONE when the engine has none.
    [[nodiscard]] static KeyCode keyFor(int sdlKeyCode);

private:
    WindowFrontEnd() = default;
    void handle(const SDL_Event& event);
    void deliver(const Input& input);
    [[nodiscard]] Vec2 toViewPixels(int x, int y) const;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    SoftwareRenderer m_renderer;
    Image m_frame;
    Size m_windowSize;
    bool m_open = false;
    bool m_pressed = false;
    Vec2 m_lastTouch;
    std::function<void(const Input&)> m_inputHandler;
};

} // namespace engine

#pragma once

#include "engine/content/PngImage.h"
#include "engine/core/Geometry.h"
#include "engine/input/KeyCode.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/WindowFrontEnd.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

// SDL's own types, kept out of this header.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace engine {

class X11WindowWatch;

// The desktop front end on SDL2: a window that shows the director's frames, drawn by the software
// renderer (so it shows exactly what a screenshot would), and turns the mouse and the keyboard
// into the director's touches and keys.
//
// Mouse: the left button pressed, moved and released is touch 0 began, moved and ended, in view
// pixels (top-left origin; the director converts them through the view's exact fit). A press cut
// short by the window losing focus is cancelled. Keys: Escape is the back key, Backspace the
// backspace key, the others by name (letters, digits, Enter, Space, Tab, the arrows); keys the
// engine does not know, and a held key's repeats, are dropped. Closing the window ends run(), and
// so does the window being destroyed from outside (by another X client, see X11WindowWatch):
// the run then ends as a close does, never by the X library's own fatal error. The window
// minimised or hidden, then restored or shown again, is the app's trip to the background and
// back, taken from where the window stands after each batch of events: its own first showing
// is no such trip.
//
// The window is the one part of the engine that reads a clock: run() measures real time and
// hands it to its step as dt. Not part of the core engine library (it needs SDL): the window
// module carries it (see WindowModule). Main thread only; one window at a time.
class SdlWindowFrontEnd : public WindowFrontEnd {
public:
    // Opens a window of `frameSize` pixels. Null, with one error line and `error` set, when there
    // is no display, another window is open, or the size is out of 1..kMaxPngSide a side. The
    // shared libraries loaded by then (SDL's display clients among them) stay loaded until the
    // process ends, so that what they allocated never looks leaked.
    static std::unique_ptr<SdlWindowFrontEnd> open(const std::string& title, Size frameSize,
                                                   std::string* error = nullptr);
    ~SdlWindowFrontEnd() override;
    SdlWindowFrontEnd(const SdlWindowFrontEnd&) = delete;
    SdlWindowFrontEnd& operator=(const SdlWindowFrontEnd&) = delete;

    void setInputHandler(std::function<void(const Input&)> handler) override {
        m_inputHandler = std::move(handler);
    }
    bool pollEvents() override;
    void present() override;
    uint64_t run(const std::function<bool(double dt)>& step) override;
    void close() override { m_open = false; }
    [[nodiscard]] bool isOpen() const override { return m_open; }

    [[nodiscard]] Size frameSize() const override;
    [[nodiscard]] Size renderSize() const override;
    // The size the frames of a window of `window` pixels are drawn at: the window's own, which
    // is the sharpest, while it holds at most kMaxRenderPixels pixels; beyond that the largest
    // size of the window's shape that does, so that a huge window costs no more a frame than a
    // 1920 x 1280 one.
    static constexpr double kMaxRenderPixels = 1920.0 * 1280.0;
    [[nodiscard]] static Size renderSizeFor(Size window);
    [[nodiscard]] SoftwareRenderer& renderer() { return m_renderer; }
    [[nodiscard]] const Image& lastFrame() const override { return m_frame; }

    // The engine's key for an SDL key code, or KEY_NONE when the engine has none.
    [[nodiscard]] static KeyCode keyFor(int sdlKeyCode);

private:
    SdlWindowFrontEnd() = default;
    void handle(const SDL_Event& event);
    void deliver(const Input& input);
    void deliverVisibility();
    [[nodiscard]] bool windowGone() const;
    [[nodiscard]] Vec2 toViewPixels(int x, int y) const;

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    SoftwareRenderer m_renderer;
    Image m_frame;
    Size m_windowSize;
    bool m_open = false;
    bool m_pressed = false;
    bool m_shownOrHidden = false; // since the last pollEvents()
    bool m_inBackground = false;  // as last delivered
    std::unique_ptr<X11WindowWatch> m_watch;
    Vec2 m_lastTouch;
    std::function<void(const Input&)> m_inputHandler;
};

} // namespace engine

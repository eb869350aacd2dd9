#pragma once

struct SDL_Window;
union SDL_Event;

namespace engine {

// Lets a desktop window that another X client destroys (a `windowclose`, a window manager's
// kill) end the run as closing it does, instead of the X library's default for the errors that
// follow, which prints "BadWindow"/"BadDrawable" and exits the process with status 1 in the
// middle of a frame (the trace cut, no summary, a recording lost).
//
// While it lives, the X errors about the watched window are taken as its destruction, and so is
// the server's DestroyNotify for it (SDL hands it over as an SDL_SYSWMEVENT). Other errors go to
// the handler that was there before (SDL's, then Xlib's). Does nothing when SDL drives the
// window through another video driver. One at a time, as the window is; main thread only.
class X11WindowWatch {
public:
    // Watches `window` as it stands: made after the window's renderer, since SDL may make the
    // window afresh for the renderer it picks.
    explicit X11WindowWatch(SDL_Window* window);
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    // Whether the window has been destroyed from outside: nothing may be drawn into it any more.
    [[nodiscard]] bool windowGone() const;
    // Takes an event SDL delivered (only SDL_SYSWMEVENT ones tell it anything).
    void take(const SDL_Event& event);
    // Waits until the X server has answered every request so far, so that the errors of
    // requests made on the gone window (SDL's own, as it destroys it) come while the watch
    // still handles them, not at SDL's XCloseDisplay after it.
    void sync();

private:
    bool m_watching = false;
};

} // namespace engine

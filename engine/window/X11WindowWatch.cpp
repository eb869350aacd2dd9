#include "engine/window/X11WindowWatch.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

#include <initializer_list>

#if defined(SDL_VIDEO_DRIVER_X11)

namespace engine {

namespace {

// Xlib is SDL's, loaded by SDL itself (Debian's SDL opens it at run time): its functions are
// looked up there, never linked, so nothing but a window on X11 needs it.
using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using Sync = int (*)(Display*, Bool);

struct Watched {
    Display* display = nullptr;
    ::Window window = 0;
    bool gone = false;
    ErrorHandler previous = nullptr;
    SetErrorHandler setErrorHandler = nullptr;
    Sync sync = nullptr;
};
Watched g_watched;

// Called by Xlib in the middle of whatever request SDL made: sets a flag and calls nothing. Once
// the window is gone every error is taken (SDL's requests on what was the window, its
// framebuffer and its input selections, come back refused one after another).
int onXError(Display* display, XErrorEvent* error) {
    if (g_watched.gone || error->resourceid == g_watched.window) {
        g_watched.gone = true;
        return 0;
    }
    return g_watched.previous ? g_watched.previous(display, error) : 0;
}

void* xlib() {
    for (const char* name : {"libX11.so.6", "libX11.so"}) {
        if (void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD)) {
            return handle;
        }
    }
    return nullptr;
}

} // namespace

X11WindowWatch::X11WindowWatch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    void* library = xlib();
    if (!library) {
        return;
    }
    const auto setErrorHandler =
        reinterpret_cast<SetErrorHandler>(dlsym(library, "XSetErrorHandler"));
    const auto sync = reinterpret_cast<Sync>(dlsym(library, "XSync"));
    if (!setErrorHandler || !sync) {
        return;
    }
    g_watched = {
        info.info.x11.display, info.info.x11.window, false, nullptr, setErrorHandler, sync};
    g_watched.previous = setErrorHandler(&onXError);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    m_watching = true;
}

X11WindowWatch::~X11WindowWatch() {
    if (!m_watching) {
        return;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    g_watched.setErrorHandler(g_watched.previous);
    g_watched = {};
}

bool X11WindowWatch::windowGone() const {
    return m_watching && g_watched.gone;
}

void X11WindowWatch::take(const SDL_Event& event) {
    if (!m_watching || event.type != SDL_SYSWMEVENT || !event.syswm.msg ||
        event.syswm.msg->subsystem != SDL_SYSWM_X11) {
        return;
    }
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == g_watched.window) {
        g_watched.gone = true;
    }
}

void X11WindowWatch::sync() {
    if (m_watching) {
        g_watched.sync(g_watched.display, False);
    }
}

} // namespace engine

#else

namespace engine {

// SDL without X11: nothing to watch.
X11WindowWatch::X11WindowWatch(SDL_Window*) {}
X11WindowWatch::~X11WindowWatch() = default;
bool X11WindowWatch::windowGone() const {
    return false;
}
void X11WindowWatch::take(const SDL_Event&) {}
void X11WindowWatch::sync() {}

} // namespace engine

#endif

#include "engine/window/SdlWindowFrontEnd.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/window/X11WindowWatch.h"

#include <SDL.h>

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {

bool g_windowOpen = false;

constexpr double kFallbackInterval = 1.0 / 60;

constexpr std::array<std::pair<SDL_Keycode, KeyCode>, 13> kNamedKeys = {{
    {SDLK_ESCAPE, KeyCode::KEY_BACK},
    {SDLK_AC_BACK, KeyCode::KEY_BACK},
    {SDLK_BACKSPACE, KeyCode::KEY_BACKSPACE},
    {SDLK_RETURN, KeyCode::KEY_ENTER},
    {SDLK_KP_ENTER, KeyCode::KEY_ENTER},
    {SDLK_SPACE, KeyCode::KEY_SPACE},
    {SDLK_TAB, KeyCode::KEY_TAB},
    {SDLK_MENU, KeyCode::KEY_MENU},
    {SDLK_APPLICATION, KeyCode::KEY_MENU},
    {SDLK_UP, KeyCode::KEY_UP_ARROW},
    {SDLK_DOWN, KeyCode::KEY_DOWN_ARROW},
    {SDLK_LEFT, KeyCode::KEY_LEFT_ARROW},
    {SDLK_RIGHT, KeyCode::KEY_RIGHT_ARROW},
}};

// SDL loads the X11 client libraries with dlopen and unloads them when the window closes; what
// they allocated then looks leaked to the leak checker, in a module it can no longer name.
// Keeping every library loaded so far until the process ends leaves that memory reachable, so
// the leak check of whoever opens a window sees real leaks only.
void keepLoadedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name) {
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            }
            return 0;
        },
        &names);
    for (const std::string& name : names) {
        dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

} // namespace

std::unique_ptr<SdlWindowFrontEnd> SdlWindowFrontEnd::open(const std::string& title, Size frameSize,
                                                           std::string* error) {
    const auto fail = [error](const std::string& reason) {
        logError("window: cannot open the window: %s", reason.c_str());
        if (error) {
            *error = reason;
        }
        return nullptr;
    };
    const double width = std::round(frameSize.width);
    const double height = std::round(frameSize.height);
    if (!(width >= 1 && width <= kMaxPngSide && height >= 1 && height <= kMaxPngSide)) {
        return fail("a frame of " + std::to_string(frameSize.width) + " x " +
                    std::to_string(frameSize.height) + " pixels is out of range (1 to " +
                    std::to_string(kMaxPngSide) + " a side)");
    }
    if (g_windowOpen) {
        return fail("another window is open");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return fail(SDL_GetError());
    }
    // Without a display SDL falls back to a driver that draws nowhere; a window nobody can see
    // is no window, unless that driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(wanted && SDL_strcasecmp(wanted, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return fail("no display (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
    std::unique_ptr<SdlWindowFrontEnd> window(new SdlWindowFrontEnd());
    g_windowOpen = true; // from here the destructor undoes what was made
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    window->m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
    if (!window->m_window) {
        return fail(SDL_GetError());
    }
    window->m_sdlRenderer = SDL_CreateRenderer(window->m_window, -1, 0);
    if (!window->m_sdlRenderer) {
        window->m_sdlRenderer = SDL_CreateRenderer(window->m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!window->m_sdlRenderer) {
        return fail(SDL_GetError());
    }
    window->m_watch = std::make_unique<X11WindowWatch>(window->m_window);
    // The frame is uploaded whole every time: RGBA bytes, as the software renderer writes them,
    // at the render size; SDL stretches it over the window, filtering linearly.
    window->m_windowSize = {static_cast<float>(w), static_cast<float>(h)};
    const Size render = renderSizeFor(window->m_windowSize);
    const int renderWidth = static_cast<int>(render.width);
    const int renderHeight = static_cast<int>(render.height);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    window->m_texture = SDL_CreateTexture(window->m_sdlRenderer, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STREAMING, renderWidth, renderHeight);
    if (!window->m_texture) {
        return fail(SDL_GetError());
    }
    window->m_frame.width = renderWidth;
    window->m_frame.height = renderHeight;
    window->m_frame.rgba.assign(static_cast<size_t>(renderWidth) * renderHeight * 4, 0);
    for (size_t i = 3; i < window->m_frame.rgba.size(); i += 4) {
        window->m_frame.rgba[i] = 255;
    }
    window->m_open = true;
    keepLoadedLibraries();
    return window;
}

SdlWindowFrontEnd::~SdlWindowFrontEnd() {
    if (m_texture) {
        SDL_DestroyTexture(m_texture);
    }
    if (m_sdlRenderer) {
        SDL_DestroyRenderer(m_sdlRenderer);
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
    }
    if (m_watch) {
        m_watch->sync(); // a gone window's errors, while they are still taken for what they are
        m_watch.reset();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
        SDL_Quit();
    }
    g_windowOpen = false;
}

Size SdlWindowFrontEnd::frameSize() const {
    return m_windowSize;
}

Size SdlWindowFrontEnd::renderSize() const {
    return {static_cast<float>(m_frame.width), static_cast<float>(m_frame.height)};
}

Size SdlWindowFrontEnd::renderSizeFor(Size window) {
    const double pixels = static_cast<double>(window.width) * window.height;
    if (pixels <= kMaxRenderPixels) {
        return window;
    }
    const double shrink = std::sqrt(kMaxRenderPixels / pixels);
    return {std::max(1.0f, std::floor(static_cast<float>(window.width * shrink))),
            std::max(1.0f, std::floor(static_cast<float>(window.height * shrink)))};
}

KeyCode SdlWindowFrontEnd::keyFor(int sdlKeyCode) {
    for (const auto& [sdl, key] : kNamedKeys) {
        if (sdl == sdlKeyCode) {
            return key;
        }
    }
    // Letters and digits are their own lower-case characters in SDL's key codes.
    if ((sdlKeyCode >= SDLK_a && sdlKeyCode <= SDLK_z) ||
        (sdlKeyCode >= SDLK_0 && sdlKeyCode <= SDLK_9)) {
        if (const auto key = keyFromName(std::string(1, static_cast<char>(sdlKeyCode)))) {
            return *key;
        }
    }
    return KeyCode::KEY_NONE;
}

Vec2 SdlWindowFrontEnd::toViewPixels(int x, int y) const {
    Vec2 point{static_cast<float>(x), static_cast<float>(y)};
    // The director converts view pixels through the view's frame; should the window be of
    // another size, its pixels are scaled onto that frame first.
    const GLView* view = Director::instance().getOpenGLView();
    if (view && m_windowSize.width > 0 && m_windowSize.height > 0) {
        const Size frame = view->getFrameSize();
        point.x *= frame.width / m_windowSize.width;
        point.y *= frame.height / m_windowSize.height;
    }
    return point;
}

void SdlWindowFrontEnd::deliver(const Input& input) {
    if (m_inputHandler) {
        m_inputHandler(input);
        return;
    }
    Director& director = Director::instance();
    switch (input.kind) {
    case Input::Kind::Press:
        director.handleTouchBegan(0, input.viewPoint);
        break;
    case Input::Kind::Move:
        director.handleTouchMoved(0, input.viewPoint);
        break;
    case Input::Kind::Release:
        director.handleTouchEnded(0, input.viewPoint);
        break;
    case Input::Kind::Cancel:
        director.handleTouchCancelled(0, input.viewPoint);
        break;
    case Input::Kind::Key:
        director.handleKey(input.key, input.down);
        break;
    case Input::Kind::Background:
    case Input::Kind::Foreground:
        break; // the app's callbacks are the host's to call
    }
}

void SdlWindowFrontEnd::handle(const SDL_Event& event) {
    using Kind = Input::Kind;
    switch (event.type) {
    case SDL_QUIT:
        m_open = false;
        break;
    case SDL_SYSWMEVENT:
        if (m_watch) {
            m_watch->take(event);
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            m_open = false;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_pressed) {
            m_pressed = false;
            deliver({Kind::Cancel, m_lastTouch});
        } else if (event.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                   event.window.event == SDL_WINDOWEVENT_HIDDEN ||
                   event.window.event == SDL_WINDOWEVENT_RESTORED ||
                   event.window.event == SDL_WINDOWEVENT_SHOWN) {
            m_shownOrHidden = true;
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !m_pressed) {
            m_pressed = true;
            m_lastTouch = toViewPixels(event.button.x, event.button.y);
            deliver({Kind::Press, m_lastTouch});
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_pressed) {
            m_lastTouch = toViewPixels(event.motion.x, event.motion.y);
            deliver({Kind::Move, m_lastTouch});
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_pressed) {
            m_pressed = false;
            m_lastTouch = toViewPixels(event.button.x, event.button.y);
            deliver({Kind::Release, m_lastTouch});
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.type == SDL_KEYUP || event.key.repeat == 0) {
            if (const KeyCode key = keyFor(event.key.keysym.sym); key != KeyCode::KEY_NONE) {
                deliver({Kind::Key, {}, key, event.type == SDL_KEYDOWN});
            }
        }
        break;
    default:
        break;
    }
}

bool SdlWindowFrontEnd::pollEvents() {
    SDL_Event event;
    while (m_open && SDL_PollEvent(&event)) {
        handle(event);
    }
    if (windowGone()) {
        m_open = false;
    }
    if (m_open && std::exchange(m_shownOrHidden, false)) {
        deliverVisibility();
    }
    return m_open;
}

bool SdlWindowFrontEnd::windowGone() const {
    return m_watch && m_watch->windowGone();
}

void SdlWindowFrontEnd::deliverVisibility() {
    // Where the window stands once the batch is taken, not each event on the way: X shows a
    // new window, hides it and shows it again as it maps it, and that is no trip of the app to
    // the background; nor is an unmapping that comes just before the window's destruction.
    const Uint32 flags = SDL_GetWindowFlags(m_window);
    const bool visible = (flags & SDL_WINDOW_SHOWN) != 0 &&
                         (flags & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
    if (visible == m_inBackground) {
        m_inBackground = !visible;
        deliver({m_inBackground ? Input::Kind::Background : Input::Kind::Foreground, {}});
    }
}

void SdlWindowFrontEnd::present() {
    if (windowGone()) {
        return; // nothing to draw into
    }
    m_renderer.renderFrameInto(m_frame);
    SDL_UpdateTexture(m_texture, nullptr, m_frame.rgba.data(), m_frame.width * 4);
    SDL_RenderClear(m_sdlRenderer);
    SDL_RenderCopy(m_sdlRenderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_sdlRenderer);
}

uint64_t SdlWindowFrontEnd::run(const std::function<bool(double dt)>& step) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    uint64_t frames = 0;
    Uint64 previous = 0;
    while (pollEvents()) {
        const Uint64 start = SDL_GetPerformanceCounter();
        double interval = Director::instance().getAnimationInterval();
        if (!(interval > 0)) {
            interval = kFallbackInterval;
        }
        const double dt =
            previous == 0 ? interval
                          : std::min(kMaxStep, static_cast<double>(start - previous) / frequency);
        previous = start;
        ++frames;
        if (!step(dt)) {
            break;
        }
        present();
        const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
        if (spent < interval) {
            SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
        }
    }
    return frames;
}

} // namespace engine

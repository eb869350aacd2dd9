// The desktop window on a private X server (Xvfb), driven by synthetic SDL events.
#include "render/RenderFixture.h"

#ifdef DAIRY_WITH_WINDOW

#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/window/SdlWindowFrontEnd.h"
#include "support/engine/LogCapture.h"
#include "support/engine/XvfbServer.h"

#include <SDL.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

// Opens a real window, puts made-up events in SDL's queue and runs the window's frame loop, which
// ticks the director; listeners on the scene record the touches and keys that come out. The X
// server is started once for the suite and its failure skips the window tests, while view, scene
// and window are new for each test. The picture is checked twice, as the frame the window kept and
// as the pixels SDL holds. The last two tests cover plain functions, the key mapping and the
// drawing size, and need no window.
extern char** environ;

namespace engine {
namespace {

struct TouchSeen {
    TouchPhase phase;
    Vec2 location; // design points
};

// The defaulted comparison lets a test compare the whole recorded list with the expected one,
// order and length included.
struct KeySeen {
    KeyCode code;
    bool pressed;
    bool operator==(const KeySeen&) const = default;
};

// A 480 x 320 view of the 960 x 640 design area, a scene that records what reaches it, and a
// window of the view's size.
class WindowTest : public test::RenderFixture {
protected:
    static void SetUpTestSuite() {
        s_server = new testing_support::XvfbServer();
        // start() gives back the reason it failed, and an empty string means the server is up. The
        // reason is kept for the suite, so each test's SetUp can skip with it.
        s_skipReason = s_server->start();
        if (s_skipReason.empty()) {
            // SDL reads these variables when its video part and renderer start, so they are set
            // here, before any test opens a window.
            setenv("DISPLAY", s_server->display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            // SDL's own software renderer, so what the window shows can be read back.
            setenv("SDL_RENDER_DRIVER", "software", 1);
        }
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }

    void SetUp() override {
        if (!s_skipReason.empty()) {
            // This returns from SetUp before the base class has set anything up. GoogleTest then
            // leaves out the test body but still calls TearDown, which therefore looks at the
            // reason too.
            GTEST_SKIP() << "no display for the window test: " << s_skipReason;
        }
        RenderFixture::SetUp();
        GLView* view = GLView::createWithFrameSize("window", {480, 320});
        // The design area is twice the view on both axes, so one window pixel covers two design
        // points. The tests' expected positions rest on this factor.
        view->setDesignResolutionSize(960, 640, ResolutionPolicy::ExactFit);
        director().setOpenGLView(view);

        Sprite* play = Sprite::create("mainPage/play.png");
        play->setPosition(480, 320);
        m_scene->addChild(play);
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            m_touches.push_back({TouchPhase::Began, t->getLocation()});
            // Claiming the touch is what brings the later moved, ended and cancelled calls to this
            // listener.
            return true;
        };
        touches->onTouchMoved = [this](Touch* t, Event*) {
            m_touches.push_back({TouchPhase::Moved, t->getLocation()});
        };
        touches->onTouchEnded = [this](Touch* t, Event*) {
            m_touches.push_back({TouchPhase::Ended, t->getLocation()});
        };
        touches->onTouchCancelled = [this](Touch* t, Event*) {
            m_touches.push_back({TouchPhase::Cancelled, t->getLocation()});
        };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(touches, m_scene);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode code, Event*) { m_keys.push_back({code, true}); };
        keys->onKeyReleased = [this](KeyCode code, Event*) { m_keys.push_back({code, false}); };
        director().getEventDispatcher().addEventListenerWithFixedPriority(keys, 1);

        std::string error;
        m_window = SdlWindowFrontEnd::open("dairy test", {480, 320}, &error);
        ASSERT_NE(m_window, nullptr) << error;
    }

    void TearDown() override {
        // The window goes before the base class takes down what it draws. After a skip the pointer
        // is null and this does nothing.
        m_window.reset();
        if (s_skipReason.empty()) {
            RenderFixture::TearDown();
        }
    }

    // Positions are window pixels with y counted downwards, as SDL reports them. The motion
    // event's own button state stays zero, so a drag can be told only from the button press that
    // came before it.
    static void pushMouse(Uint32 type, int x, int y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = x;
            event.motion.y = y;
        } else {
            // Motion and button data share storage in SDL_Event, so only the member that fits the
            // type may be filled in.
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void pushKey(Uint32 type, SDL_Keycode key, bool repeat = false) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = key;
        event.key.repeat = repeat ? 1 : 0;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void pushWindowEvent(Uint8 what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    // Runs the window, ticking the director with the window's dt, for at most `frames` frames.
    uint64_t runFrames(uint64_t frames, const std::function<void(uint64_t)>& eachFrame = {}) {
        // Counts the steps so that the callback can end the run: with `frames` at 5 it returns
        // true four times and false on the fifth. The result is run()'s own count, which is
        // smaller than `frames` if the window closes first.
        uint64_t stepped = 0;
        return m_window->run([&](double dt) {
            EXPECT_GT(dt, 0);
            // However long a real frame took, the step handed to the game has to stay within this
            // limit.
            EXPECT_LE(dt, SdlWindowFrontEnd::kMaxStep);
            director().tick(dt);
            ++stepped;
            // Called after the tick, so an event pushed from here can be seen at the earliest
            // before the next step.
            if (eachFrame) {
                eachFrame(stepped);
            }
            return stepped < frames;
        });
    }

    // Static because the server is shared by the suite's tests; the members below it are new for
    // each test.
    static testing_support::XvfbServer* s_server;
    static std::string s_skipReason;
    std::unique_ptr<SdlWindowFrontEnd> m_window;
    std::vector<TouchSeen> m_touches;
    std::vector<KeySeen> m_keys;
};

testing_support::XvfbServer* WindowTest::s_server = nullptr;
std::string WindowTest::s_skipReason;

TEST_F(WindowTest, MouseAndKeysReachTheDirectorAsTouchesAndKeys) {
    pushMouse(SDL_MOUSEMOTION, 10, 10); // no button held: no touch
    pushMouse(SDL_MOUSEBUTTONDOWN, 240, 160);
    pushMouse(SDL_MOUSEMOTION, 120, 80);
    pushMouse(SDL_MOUSEBUTTONUP, 120, 80);
    pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
    pushKey(SDL_KEYUP, SDLK_ESCAPE);
    pushKey(SDL_KEYDOWN, SDLK_BACKSPACE);
    pushKey(SDL_KEYDOWN, SDLK_BACKSPACE, true); // a held key's repeat
    pushKey(SDL_KEYUP, SDLK_BACKSPACE);
    pushKey(SDL_KEYDOWN, SDLK_F1); // no engine key
    pushKey(SDL_KEYDOWN, SDLK_a);

    // The events above were queued before the loop started. The run ends because the callback said
    // so, not because of a close, so the window must still be open afterwards.
    EXPECT_EQ(runFrames(5), 5u);
    EXPECT_TRUE(m_window->isOpen());

    // Window pixels of the 480 x 320 view, stretched onto the 960 x 640 design area.
    ASSERT_EQ(m_touches.size(), 3u);
    EXPECT_EQ(m_touches[0].phase, TouchPhase::Began);
    // Window y runs down and design y runs up: (240, 160) becomes (240 * 2, (320 - 160) * 2) =
    // (480, 320), and (120, 80) becomes (240, (320 - 80) * 2) = (240, 480).
    EXPECT_EQ(m_touches[0].location, Vec2(480, 320));
    EXPECT_EQ(m_touches[1].phase, TouchPhase::Moved);
    EXPECT_EQ(m_touches[1].location, Vec2(240, 480));
    EXPECT_EQ(m_touches[2].phase, TouchPhase::Ended);
    EXPECT_EQ(m_touches[2].location, Vec2(240, 480));
    // Eight key events leave five records: the repeat and F1 bring no call, and the release of
    // Escape and Backspace each count once. A has no release because none was pushed.
    const std::vector<KeySeen> keys = {{KeyCode::KEY_BACK, true},
                                       {KeyCode::KEY_BACK, false},
                                       {KeyCode::KEY_BACKSPACE, true},
                                       {KeyCode::KEY_BACKSPACE, false},
                                       {KeyCode::KEY_A, true}};
    EXPECT_EQ(m_keys, keys);
    EXPECT_GT(director().getTime(), 0) << "the window hands real time to the step";
}

// The window SDL has open (the test has one at a time).
SDL_Window* openWindow() {
    // SDL numbers its windows from 1 upwards, and windows of earlier tests may have used up the
    // low ids, so the search tries each id up to 999. Null means that no window was found.
    for (Uint32 id = 1; id < 1000; ++id) {
        if (SDL_Window* window = SDL_GetWindowFromID(id)) {
            return window;
        }
    }
    return nullptr;
}

TEST_F(WindowTest, TheWindowShowsWhatAScreenshotShows) {
    runFrames(2);
    const Image& shown = m_window->lastFrame();
    ASSERT_EQ(shown.width, 480);
    ASSERT_EQ(shown.height, 320);
    SoftwareRenderer screenshot;
    // Nothing ticks between the last frame and this one, so the scene is unchanged and the two
    // pictures must match byte for byte.
    EXPECT_EQ(shown.rgba, screenshot.renderFrame({480, 320}).rgba);
    auto* play = dynamic_cast<Sprite*>(m_scene->getChildren().front().get());
    // Two blank pictures would also be equal, so one point is checked against the sprite's own
    // picture as well. The sprite is the scene's first child because SetUp adds it.
    EXPECT_TRUE(near(pixelAtDesign(shown, {400, 320}), pictureAt(play, {400, 320})));

    // And the window's own pixels are those, channel for channel.
    m_window->present();
    SDL_Window* window = openWindow();
    ASSERT_NE(window, nullptr);
    SDL_Renderer* renderer = SDL_GetRenderer(window);
    ASSERT_NE(renderer, nullptr);
    Image onScreen;
    onScreen.width = 480;
    onScreen.height = 320;
    onScreen.rgba.resize(480u * 320 * 4);
    // RGBA32 means the bytes R, G, B, A in that order on any machine, which is how Image is
    // compared here. The last argument is the length of a row in bytes, 480 * 4 = 1920.
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, onScreen.rgba.data(),
                                   480 * 4),
              0)
        << SDL_GetError();
    // Two points lie to either side of the sprite's centre at (480, 320) and one lies far from it,
    // so swapped channels or a shifted picture would show.
    for (const Vec2 point : {Vec2{400, 320}, Vec2{560, 350}, Vec2{100, 100}}) {
        EXPECT_EQ(pixelAtDesign(onScreen, point), pixelAtDesign(shown, point))
            << point.x << ", " << point.y;
    }
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRun) {
    for (const bool quit : {true, false}) {
        SCOPED_TRACE(quit ? "quit" : "window close");
        // The first pass uses the window from SetUp; the second has to open its own, since the
        // first ended by destroying it.
        if (!m_window) {
            m_window = SdlWindowFrontEnd::open("dairy test", {480, 320});
            ASSERT_NE(m_window, nullptr);
        }
        const uint64_t frames = runFrames(100, [quit](uint64_t frame) {
            if (frame == 2) {
                if (quit) {
                    SDL_Event event{};
                    event.type = SDL_QUIT;
                    SDL_PushEvent(&event);
                } else {
                    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
                }
            }
        });
        // The close is pushed during frame 2 and must be noticed before a third step, far short of
        // the 100 allowed.
        EXPECT_EQ(frames, 2u);
        EXPECT_FALSE(m_window->isOpen());
        EXPECT_EQ(m_window->run([](double) { return true; }), 0u) << "a closed window stays shut";
        // A window that is closed but still held could stand in the way of the next open(), so it
        // is destroyed before the second pass.
        m_window.reset();
    }
}

TEST_F(WindowTest, APressCutShortByLosingFocusIsCancelled) {
    pushMouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushMouse(SDL_MOUSEBUTTONUP, 100, 100); // the release of a cancelled press is no touch
    runFrames(2);
    ASSERT_EQ(m_touches.size(), 2u);
    EXPECT_EQ(m_touches[0].phase, TouchPhase::Began);
    EXPECT_EQ(m_touches[1].phase, TouchPhase::Cancelled);
    // The focus event carries no position, so the cancel has to report where the press was: (100 *
    // 2, (320 - 100) * 2) = (200, 440).
    EXPECT_EQ(m_touches[1].location, Vec2(200, 440));
}

// The fixture's window stays open throughout, so the first case is refused although its size is
// fine. The other two must name the size as the reason even so, which means the size is checked
// before the search for another window. Each refusal gives null, a reason in `error` and one log
// line.
TEST_F(WindowTest, ASecondWindowOrAFrameOutOfRangeIsRefusedWithAReason) {
    struct Refusal {
        Size frame;
        const char* reason;
    };
    const std::vector<Refusal> cases = {{{480, 320}, "another window"},
                                        {{0, 320}, "out of range"},
                                        {{480, 100000}, "out of range"}};
    for (const Refusal& c : cases) {
        testing_support::LogCapture log;
        std::string error;
        EXPECT_EQ(SdlWindowFrontEnd::open("second", c.frame, &error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(log.matching(c.reason).size(), 1u);
    }
}

// Letters and digits are tried at both ends of their ranges, a and z, 0 and 9, where a mapping by
// offset would slip first. Keys without a counterpart must give KEY_NONE.
TEST(WindowKeys, EscapeIsBackBackspaceIsBackspaceAndOtherKeysGoByName) {
    const std::vector<std::pair<SDL_Keycode, KeyCode>> cases = {
        {SDLK_ESCAPE, KeyCode::KEY_BACK},
        {SDLK_BACKSPACE, KeyCode::KEY_BACKSPACE},
        {SDLK_RETURN, KeyCode::KEY_ENTER},
        {SDLK_SPACE, KeyCode::KEY_SPACE},
        {SDLK_LEFT, KeyCode::KEY_LEFT_ARROW},
        {SDLK_a, KeyCode::KEY_A},
        {SDLK_z, KeyCode::KEY_Z},
        {SDLK_0, KeyCode::KEY_0},
        {SDLK_9, KeyCode::KEY_9},
        {SDLK_F1, KeyCode::KEY_NONE},
        {SDLK_LSHIFT, KeyCode::KEY_NONE},
    };
    for (const auto& [sdl, key] : cases) {
        EXPECT_EQ(SdlWindowFrontEnd::keyFor(sdl), key) << SDL_GetKeyName(sdl);
    }
}

// The budget is 1920 * 1280 = 2,457,600 pixels. A larger window is scaled on both sides by the
// square root of budget over area, and the results are rounded down. For 4000 x 1000 that is
// sqrt(0.6144) = 0.7838, giving 3135.3 x 783.8 and so 3135 x 783; rounding the height up to 784
// would already break the budget.
TEST(WindowRenderSize, AWindowIsDrawnAtItsOwnSizeUpToTheBudgetThenAtItsShapeWithinIt) {
    struct Case {
        Size window;
        Size drawn;
    };
    const std::vector<Case> cases = {
        {{480, 320}, {480, 320}},     {{960, 640}, {960, 640}},     {{1920, 1280}, {1920, 1280}},
        {{1921, 1280}, {1920, 1279}}, {{3840, 2560}, {1920, 1280}}, {{4000, 1000}, {3135, 783}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.window.width) + " x " + std::to_string(c.window.height));
        const Size drawn = SdlWindowFrontEnd::renderSizeFor(c.window);
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_LE(static_cast<double>(drawn.width) * drawn.height, 1920.0 * 1280.0);
    }
}

} // namespace
} // namespace engine

#else

#include <gtest/gtest.h>

// Without SDL this is the only test here, so the run reports a skip with its reason instead of
// silently having no window tests.
TEST(WindowTest, NeedsSdl) {
    GTEST_SKIP() << "built without SDL2 and SDL2_mixer (libsdl2-dev, libsdl2-mixer-dev): no window";
}

#endif

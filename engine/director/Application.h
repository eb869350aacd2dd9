#pragma once

namespace engine {

// The application object a game library provides: the engine (or the host playing its part)
// calls these four callbacks at the moments their names say, one at a time, on the main thread.
//
// One application exists at a time: constructing one makes it the instance that getInstance()
// answers, until it is destroyed or another is constructed.
class Application {
public:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    virtual ~Application();

    // The application most recently constructed and still alive, or null.
    [[nodiscard]] static Application* getInstance();

    // While the GL context is being created: the place to call GLView::setGLContextAttributes.
    virtual void initGLContextAttrs() {}
    // Launching has finished: configure the view and run the first scene. Returns success.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app went to the background / came back to the foreground.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

protected:
    Application();
};

} // namespace engine

#pragma once

#include "engine/director/Application.h"

#include <array>

// The game's application object. The platform start hook (dairy_game_start, also run by
// JNI_OnLoad) creates the one instance when the library is loaded; the engine, or a host playing
// its part, then calls the four callbacks on the main thread.
class AppDelegate : public engine::Application {
public:
    static constexpr const char* kViewName = "thisGame";
    static constexpr float kDesignWidth = 960;
    static constexpr float kDesignHeight = 640;
    static constexpr double kFrameInterval = 1.0 / 30;
    // Appended after the default root, in this order.
    static constexpr std::array<const char*, 5> kSearchPaths = {"Armature", "misc", "scenes",
                                                                "sounds", "adLoading"};

    AppDelegate() = default;
    ~AppDelegate() override = default;

    // Requests 8-bit RGBA, a 24-bit depth and an 8-bit stencil buffer.
    void initGLContextAttrs() override;
    // The start-up sequence: the device (below), first scene, launch flags, the banner request
    // to the Java side, then the first scene runs. Always succeeds.
    bool applicationDidFinishLaunching() override;
    // Start-up's first steps, which harnesses that build screens without a launch take too: the
    // view (the one the engine already made, else a new one of 960x640), no stats, the frame
    // interval, the design resolution with exact fit, and the asset search paths.
    static void prepareDevice();
    // Only stop and restart the frame loop: no flag is written, the audio is left alone.
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

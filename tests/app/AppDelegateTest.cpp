/*
 * Checks what a launch sets up and what going to the background and back changes. The tests drive
 * the application object through the calls the platform would make, then read the outcome from the
 * director, the view, the stored settings and the recorded trace. The trace keeps setting writes,
 * messages to Java and scene changes in one sequence, which lets the tests compare order across
 * them. Tests that care only about later events clear the trace first.
 */
#include "game/app/AppDelegate.h"
#include "engine/content/FileUtils.h"
#include "engine/director/Application.h"
#include "engine/director/GLView.h"
#include "engine/scene/Scene.h"
#include "game/app/PlatformStart.h"
#include "game/app/StoredKeys.h"
#include "support/game/GameTest.h"
#include "support/game/JavaSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Value;
using game::test::JavaSide;

class StartUpTest : public game::test::GameTest {
protected:
    // The application object as the engine finds it: made by the start hook at library load.
    static engine::Application& application() {
        // Calling the hook again is harmless: when an application exists already, it stays the
        // current one.
        dairy_game_start();
        return *engine::Application::getInstance();
    }

    // The context attributes come before the launch call because that call may create the view. A
    // failed ASSERT here returns from this helper only, so the calling test still carries on.
    static void launch() {
        application().initGLContextAttrs();
        ASSERT_TRUE(application().applicationDidFinishLaunching());
    }

    // Key and value of every stored-setting write, in order.
    [[nodiscard]] std::vector<std::pair<std::string, Value>> stores() const {
        std::vector<std::pair<std::string, Value>> out;
        for (const engine::TraceEvent& event : m_trace.ofKind("store")) {
            out.emplace_back(event.field("key").asString(), event.field("value"));
        }
        return out;
    }
};

// Java loaded the library in SetUp (System.load): its JNI_OnLoad ran the start hook.
TEST_F(StartUpTest, LibraryLoadCreatesTheApplicationOnce) {
    engine::Application* loaded = engine::Application::getInstance();
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(dynamic_cast<AppDelegate*>(loaded), nullptr);
    // Drops what the first load logged, so the log check below sees only the second call of the
    // hook.
    m_trace.clear();
    dairy_game_start();
    EXPECT_EQ(engine::Application::getInstance(), loaded);
    EXPECT_TRUE(logLines().empty()) << "the hook runs once per process";
}

TEST_F(StartUpTest, ConfiguresTheViewFrameLoopAndSearchPaths) {
    // Starts from values that differ from the expected ones and without a view, so the checks pass
    // only if the launch itself sets them.
    engine::GLView::setGLContextAttributes({5, 6, 5, 0, 16, 0});
    director().setDisplayStats(true);
    ASSERT_EQ(director().getOpenGLView(), nullptr);
    launch();

    const engine::GLContextAttributes gl = engine::GLView::getGLContextAttributes();
    EXPECT_EQ((std::vector{gl.red, gl.green, gl.blue, gl.alpha, gl.depth, gl.stencil}),
              (std::vector{8, 8, 8, 8, 24, 8}));
    engine::GLView* view = director().getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "thisGame");
    EXPECT_EQ(view->getDesignResolutionSize().width, 960);
    EXPECT_EQ(view->getDesignResolutionSize().height, 640);
    EXPECT_FALSE(director().isDisplayStats());
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(engine::FileUtils::instance().searchPaths(),
              (std::vector<std::string>{"Armature", "misc", "scenes", "sounds", "adLoading"}));
    EXPECT_NE(director().getRunningScene(), nullptr);
}

// With a view already in place, the launch must keep that object and its name and set only the
// design size on it. A 720 pixel high frame over 640 design units gives a vertical scale of 1.125.
TEST_F(StartUpTest, AViewTheEngineAlreadyHasIsUsed) {
    engine::GLView* phone = engine::GLView::createWithFrameSize("phone", {1280, 720});
    director().setOpenGLView(phone);
    launch();
    EXPECT_EQ(director().getOpenGLView(), phone);
    EXPECT_EQ(phone->getViewName(), "phone");
    EXPECT_EQ(phone->getDesignResolutionSize().width, 960);
    EXPECT_EQ(phone->getDesignResolutionSize().height, 640);
    EXPECT_FLOAT_EQ(phone->getScaleY(), 720.0f / 640);
    EXPECT_NE(director().getRunningScene(), nullptr);
    EXPECT_EQ(traced("java-out", "json").size(), 1u);
}

// A run that ended with the exit dialog open and the music off, then a new launch.
TEST_F(StartUpTest, LaunchResetsTheLaunchFlagsInOrderAndKeepsTheRest) {
    // Sets the opposite of what a launch writes, plus flags and a number that a launch must leave
    // alone. Sound and effects are turned off for the same reason.
    for (const char* key :
         {keys::kStatusExit, keys::kTouchStateParentScene, keys::kIsAdLoaded, keys::kUnityAdLoaded,
          keys::kBannerAllowed, keys::kScaleY, keys::kIsOnMain}) {
        settings().setBool(key, true);
    }
    settings().setBool(keys::kSoundState, false);
    settings().setBool(keys::kEffectState, false);
    settings().setInteger(keys::kAdData, 90);
    restart();
    // The writes made above are traced too; clearing them leaves just those of the launch.
    m_trace.clear();

    launch();
    // The splash screen is built first and writes its own values; the launch flags come last.
    const auto all = stores();
    // Taking the last six entries needs at least six, otherwise the iterator would point before
    // the start.
    ASSERT_GE(all.size(), 6u);
    using Writes = std::vector<std::pair<std::string, Value>>;
    EXPECT_EQ(Writes(all.end() - 6, all.end()),
              (std::vector<std::pair<std::string, Value>>{{"isAdLoaded", false},
                                                          {"statusExit", false},
                                                          {"touchStateParentScene", false},
                                                          {"unityAdLoaded", false},
                                                          {"soundState", true},
                                                          {"effectState", true}}));
    // Reading after another restart shows that the values were really stored and did not live only
    // in the ended run.
    restart();
    EXPECT_TRUE(settings().getBool(keys::kSoundState));
    EXPECT_TRUE(settings().getBool(keys::kEffectState));
    // The default passed here is the opposite of the expected value, so a key that was never
    // stored would fail the check instead of passing as false.
    EXPECT_FALSE(settings().getBool(keys::kStatusExit, true));
    EXPECT_FALSE(settings().getBool(keys::kTouchStateParentScene, true));
    EXPECT_FALSE(settings().getBool(keys::kIsAdLoaded, true));
    EXPECT_FALSE(settings().getBool(keys::kUnityAdLoaded, true));
    // These were set to true before the launch and none is among the six launch writes, so they
    // must come through unchanged, as must the number 90.
    EXPECT_TRUE(settings().getBool(keys::kBannerAllowed));
    EXPECT_TRUE(settings().getBool(keys::kScaleY));
    EXPECT_TRUE(settings().getBool(keys::kIsOnMain));
    EXPECT_EQ(settings().getInteger(keys::kAdData), 90);
}

TEST_F(StartUpTest, FirstLaunchLeavesTheBannerFlagsAbsent) {
    launch();
    for (const char* key : {keys::kBannerAllowed, keys::kScaleY, keys::kIsOnMain}) {
        // With true as the default, a launch that stored false under one of these keys would show
        // up here.
        EXPECT_TRUE(settings().getBool(key, true)) << key << " reads as its default";
    }
}

// The banner is asked for once, without parameters, after the flags and before the first scene.
TEST_F(StartUpTest, BannerRequestGoesOutBetweenTheFlagsAndTheFirstScene) {
    launch();
    std::vector<std::string> order;
    // Keeps only the three kinds whose relative order matters, so log lines or other events in
    // between do not disturb the comparison.
    for (const engine::TraceEvent& event : m_trace.events()) {
        if (event.kind == "store" || event.kind == "java-out" || event.kind == "scene") {
            order.push_back(event.kind);
        }
    }
    // The splash screen's own writes, then the six launch flags, the request, the first scene.
    ASSERT_GE(order.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(order.end() - 8, order.end()),
              (std::vector<std::string>{"store", "store", "store", "store", "store", "store",
                                        "java-out", "scene"}));
    // The tail alone would not reveal an earlier request or scene, so the whole launch is counted
    // as well.
    EXPECT_EQ(std::count(order.begin(), order.end(), "java-out"), 1);
    EXPECT_EQ(std::count(order.begin(), order.end(), "scene"), 1);
    EXPECT_EQ(JavaSide::takeMessages(),
              std::vector<std::string>{R"({"calling_method_name":"loadAdMobBanner"})"});
    // The request must not leave Java with an answer still to deliver.
    EXPECT_TRUE(JavaSide::pendingAnswers().empty());
}

// Going to the background must freeze the director's clock, and coming back must resume it from
// the same point with the same scene.
TEST_F(StartUpTest, BackgroundAndForegroundOnlyStopAndRestartTheFrameLoop) {
    launch();
    tickFrames(3);
    engine::Scene* scene = director().getRunningScene();
    const double time = director().getTime();
    // From here on, the trace holds only what the pause and the return cause, which must be no
    // setting write, no message and no scene change.
    m_trace.clear();

    application().applicationDidEnterBackground();
    EXPECT_FALSE(director().isAnimating());
    // Ten ticks while stopped must not move the clock at all.
    tickFrames(10);
    EXPECT_DOUBLE_EQ(director().getTime(), time);

    application().applicationWillEnterForeground();
    EXPECT_TRUE(director().isAnimating());
    tickFrames(1);
    // One tick adds one frame of 1/30 s. The ten ticks missed in the background, a third of a
    // second, are not caught up.
    EXPECT_NEAR(director().getTime(), time + 1.0 / 30, 1e-9);
    EXPECT_EQ(director().getRunningScene(), scene);
    EXPECT_EQ(m_trace.count("store"), 0u);
    EXPECT_EQ(m_trace.count("java-out"), 0u);
    EXPECT_EQ(m_trace.count("scene"), 0u);
}

} // namespace

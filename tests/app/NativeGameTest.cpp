// The app's native interface (dairy.engine.NativeGame) called as an app's Java code calls it:
// through the test JVM, which binds each native method by its exported name in the game library.

#include "engine/app/FrameClock.h"
#include "engine/content/PngImage.h"
#include "engine/jni/JniHelper.h"
#include "engine/render/SoftwareRenderer.h"
#include "support/engine/LogCapture.h"
#include "support/game/GameTest.h"
#include "support/game/JavaSide.h"

#include <gtest/gtest.h>
#include <jni.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using engine::FrameClock;

// ---- the frame clock: the app's time in, whole 1/30 s frames out ----

constexpr int64_t kMs = 1'000'000;

// Each case gives the times passed to framesFor and the count expected from each call. The first
// call runs one frame whatever its time and anchors the clock. After the 10 s stall only four
// frames run and the rest are forgotten, so the step 34 ms later owes just one. When the time goes
// back from 100 to 50 ms, that step runs nothing and becomes the new anchor: 84 ms is then 34 ms
// later, one frame.
TEST(FrameClock, RunsTheFramesDueAtEachStepWithABoundedCatchUp) {
    struct Case {
        const char* name;
        std::vector<int64_t> times; // nanoseconds
        std::vector<int> frames;
    };
    // A frame is due every 33.333 ms after the anchoring step; 1 ms early still counts.
    const std::vector<Case> cases = {
        {"30 Hz", {0, 33'333'334, 66'666'667, 100'000'000}, {1, 1, 1, 1}},
        {"60 Hz", {0, 16'666'667, 33'333'334, 50'000'000, 66'666'667}, {1, 0, 1, 0, 1}},
        {"vsync jitter, 0.5 ms early", {0, 32'833'334, 66'166'667}, {1, 1, 1}},
        {"2 ms early is not yet due", {0, 31'333'333, 33'333'334}, {1, 0, 1}},
        {"late by two frames", {0, 100 * kMs}, {1, 3}},
        {"four frames late is caught up whole", {0, 133'333'334}, {1, 4}},
        {"a long stall: four frames, the rest dropped", {0, 10'000 * kMs, 10'034 * kMs}, {1, 4, 1}},
        {"a stalled clock runs nothing", {0, 40 * kMs, 40 * kMs, 40 * kMs}, {1, 1, 0, 0}},
        {"a clock that goes back anchors again", {0, 100 * kMs, 50 * kMs, 84 * kMs}, {1, 3, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new clock for each case, since the anchor and the frames already run carry over from
        // call to call.
        FrameClock clock;
        std::vector<int> frames;
        for (const int64_t time : c.times) {
            frames.push_back(clock.framesFor(time));
        }
        EXPECT_EQ(frames, c.frames);
    }
}

// After restart() the next step anchors again and runs one frame, however much time has gone by.
// Without it, the minute would count as a stall and run the four frames of a full catch-up.
TEST(FrameClock, CatchesNothingUpAfterARestart) {
    FrameClock clock;
    EXPECT_EQ(clock.framesFor(0), 1);
    clock.restart(); // a pause of a minute
    EXPECT_EQ(clock.framesFor(60'000 * kMs), 1);
    EXPECT_EQ(clock.framesFor(60'000 * kMs + 16 * kMs), 0);
    EXPECT_EQ(clock.framesFor(60'000 * kMs + 34 * kMs), 1);
}

// ---- the native methods on the real game ----

constexpr int kWidth = 960;
constexpr int kHeight = 640;

// Wraps each native method in a helper that looks it up by name and signature, calls it and checks
// that no exception is pending. The helpers run on the test's own thread, which is therefore the
// one that creates the game; the cases about other threads make their JNI calls by hand.
class NativeGame : public game::test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        ASSERT_TRUE(game::test::JavaSide::loadGame());
        m_env = engine::JniHelper::getEnv();
        ASSERT_NE(m_env, nullptr);
        m_class = m_env->FindClass("dairy/engine/NativeGame");
        ASSERT_NE(m_class, nullptr) << "dairy.engine.NativeGame is not on the class path";
    }
    void TearDown() override {
        // The game goes first, while m_env and m_class are still usable and before the base
        // fixture is taken down. A test that destroyed its game itself has cleared m_created, so
        // it is not destroyed twice.
        if (m_created) {
            destroy();
        }
        m_env->DeleteLocalRef(m_class);
        GameTest::TearDown();
    }

    // No Java exception is left pending by a call (the JVM checks it under -Xcheck:jni).
    void checked() { EXPECT_FALSE(m_env->ExceptionCheck()); }
    // The signature lists the argument types in brackets, then the result: "(J)I" takes a Java
    // long and returns an int. A name or signature that does not match the Java class gives a null
    // id, reported here with the method's name.
    jmethodID method(const char* name, const char* signature) {
        jmethodID id = m_env->GetStaticMethodID(m_class, name, signature);
        EXPECT_NE(id, nullptr) << name;
        return id;
    }
    bool create(int width = kWidth, int height = kHeight) {
        jstring data = m_env->NewStringUTF(dataFolder().c_str());
        jstring assets = m_env->NewStringUTF(DAIRY_ASSETS);
        const bool made = m_env->CallStaticBooleanMethod(
            m_class, method("create", "(Ljava/lang/String;Ljava/lang/String;IIF)Z"), data, assets,
            width, height, 1.0f);
        checked();
        m_env->DeleteLocalRef(data);
        m_env->DeleteLocalRef(assets);
        // Kept true by a refused create: the second one returns false while the first game is
        // still up, and TearDown must still destroy that game.
        m_created = m_created || made;
        s_anyCreated = s_anyCreated || made;
        return made;
    }
    // Step k of a 30 Hz clock.
    int step(int64_t nanos) {
        // The result is the number of frames run, 0 when none is due yet, or -1 when the call is
        // refused.
        const int frames = m_env->CallStaticIntMethod(m_class, method("step", "(J)I"), nanos);
        checked();
        return frames;
    }
    // Runs one game frame per pass by moving the app's clock on by 1/30 s each time. The count
    // lives in m_clockFrame, so a later call carries on from where the last one stopped and time
    // does not go back.
    void stepFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++m_clockFrame;
            // Worked out from the frame number, not by adding a rounded step, so the error stays
            // below 1 ns: 33,333,333, then 66,666,666, then 100,000,000. The clock accepts a frame
            // up to 1 ms early, so the rounding down costs no frame.
            step(m_clockFrame * 1'000'000'000LL / 30);
        }
    }
    bool draw(jobject buffer) {
        const bool drawn = m_env->CallStaticBooleanMethod(
            m_class, method("draw", "(Ljava/nio/ByteBuffer;)Z"), buffer);
        checked();
        return drawn;
    }
    // Phases are 0 down, 1 move, 2 up and 3 cancel. The position is in surface pixels with y
    // counted from the top, while the game's own y counts from the bottom.
    void touch(int id, int phase, float x, float y) {
        m_env->CallStaticVoidMethod(m_class, method("touch", "(IIFF)V"), id, phase, x, y);
        checked();
    }
    // For the methods with neither arguments nor result, such as pause, resume, backKey and
    // destroy.
    void call(const char* name) {
        m_env->CallStaticVoidMethod(m_class, method(name, "()V"));
        checked();
    }
    void surfaceChanged(int width, int height) {
        m_env->CallStaticVoidMethod(m_class, method("surfaceChanged", "(II)V"), width, height);
        checked();
    }
    void destroy() {
        call("destroy");
        m_created = false;
    }
    // The game's launch, then its splash screen gone by: the main menu is on.
    void createAndReachTheMenu() {
        ASSERT_TRUE(create());
        ASSERT_TRUE(tickUntilMenu());
    }
    bool tickUntilMenu() {
        // At most 600 frames, 20 s of game time, against a splash wait of 4 s. The test comes
        // before the step, so no further frame runs once the menu is on and its transition is
        // over.
        for (int i = 0; i < 30 * 20; ++i) {
            if (runningScreen() == "MainMenu" && !director().isInTransition()) {
                return true;
            }
            stepFrames(1);
        }
        return false;
    }
    // Read from the trace, so it shows the touches that reached the game and not those the test
    // sent.
    [[nodiscard]] std::vector<std::string> touchPhases() const { return traced("touch", "phase"); }

    JNIEnv* m_env = nullptr;
    // A local reference, valid only on the thread that made it.
    jclass m_class = nullptr;
    bool m_created = false;
    // Frames of app time fed so far. A test that creates a second game sets it back to 0 to start
    // that game's time afresh.
    int64_t m_clockFrame = 0;
    // A game was created in this process: "before create" is past (a program running every
    // case in one process, as the sanitizer builds do).
    static inline bool s_anyCreated = false;
};

// A refused call must leave one log line, which the trace also records as one event, and must not
// move the frame count. Each case compares these with their values just before the call.
TEST_F(NativeGame, RefusesEachBadCallWithOneLineAndChangesNothing) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* line;
    };
    ASSERT_TRUE(create());
    stepFrames(3);
    // The direct buffer points at this memory without copying it, so the vector has to outlive the
    // buffer's use.
    std::vector<uint8_t> small(100);
    jobject tooSmall = m_env->NewDirectByteBuffer(small.data(), 100);
    jclass byteBuffer = m_env->FindClass("java/nio/ByteBuffer");
    jmethodID allocate =
        m_env->GetStaticMethodID(byteBuffer, "allocate", "(I)Ljava/nio/ByteBuffer;");
    // As large as a whole frame, 960 * 640 * 4 = 2,457,600 bytes, so that its size cannot be the
    // reason for the refusal.
    jobject onHeap = m_env->CallStaticObjectMethod(byteBuffer, allocate, kWidth * kHeight * 4);
    checked();
    const std::vector<Case> cases = {
        {"a null buffer", [&] { EXPECT_FALSE(draw(nullptr)); },
         "NativeGame.draw: the buffer is null"},
        {"a buffer of the Java heap", [&] { EXPECT_FALSE(draw(onHeap)); },
         "NativeGame.draw: the buffer is not a direct ByteBuffer"},
        {"a buffer too small", [&] { EXPECT_FALSE(draw(tooSmall)); },
         "NativeGame.draw: the buffer holds 100 bytes, a frame of 960 x 640 pixels needs 2457600"},
        {"a phase of no touch", [&] { touch(0, 7, 10, 10); },
         "NativeGame.touch: phase 7 is none of DOWN 0, MOVE 1, UP 2, CANCEL 3"},
        {"a second create", [&] { EXPECT_FALSE(create()); },
         "NativeGame.create: the game exists already"},
        {"an empty surface", [&] { surfaceChanged(0, 640); },
         "NativeGame.surfaceChanged: a surface of 0 x 640 pixels is out of range"},
        {"a step from another thread",
         [&] {
             std::thread other([&] {
                 // A JNIEnv belongs to one thread, as do local references, so m_env and m_class
                 // cannot be used here and the thread gets its own.
                 JNIEnv* env = engine::JniHelper::getEnv();
                 ASSERT_NE(env, nullptr);
                 jclass cls = env->FindClass("dairy/engine/NativeGame");
                 ASSERT_NE(cls, nullptr);
                 jmethodID stepMethod = env->GetStaticMethodID(cls, "step", "(J)I");
                 // 10 s is far past the 0.1 s reached by the three frames above: if the step were
                 // accepted, frames would run and the frame count checked below would change.
                 EXPECT_EQ(env->CallStaticIntMethod(cls, stepMethod, 10'000 * kMs), -1);
                 EXPECT_FALSE(env->ExceptionCheck());
                 env->DeleteLocalRef(cls);
             });
             // Joined before the case returns, so the line is logged and the trace at rest when
             // the loop reads them.
             other.join();
         },
         "NativeGame.step: called on another thread than the one that created the game"},
        {"a back key from another thread",
         [&] {
             std::thread other([&] {
                 JNIEnv* env = engine::JniHelper::getEnv();
                 jclass cls = env->FindClass("dairy/engine/NativeGame");
                 jmethodID backKey = env->GetStaticMethodID(cls, "backKey", "()V");
                 env->CallStaticVoidMethod(cls, backKey);
                 EXPECT_FALSE(env->ExceptionCheck());
                 env->DeleteLocalRef(cls);
             });
             other.join();
         },
         "NativeGame.backKey: called on another thread than the one that created the game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t frames = director().getFrameCount();
        const size_t events = trace().events().size();
        // A new capture for each case, so that the line count holds only what this one call
        // logged.
        testing_support::LogCapture log;
        c.call();
        EXPECT_EQ(log.lines().size(), 1u);
        // Stops the test here when nothing was logged, as the next check reads the first line.
        ASSERT_FALSE(log.lines().empty());
        EXPECT_NE(log.lines()[0].find(c.line), std::string::npos) << log.lines()[0];
        EXPECT_EQ(director().getFrameCount(), frames);
        EXPECT_EQ(trace().events().size(), events + 1) << "the error line and nothing else";
    }
    m_env->DeleteLocalRef(onHeap);
    m_env->DeleteLocalRef(byteBuffer);
}

TEST_F(NativeGame, RefusesCallsBeforeCreateAndAfterDestroy) {
    // The order matters: the round without a game has to come first, because the second one
    // creates a game and the process can then no longer show the "before create" answer.
    for (const bool created : {false, true}) {
        SCOPED_TRACE(created ? "after destroy" : "before create");
        if (!created && s_anyCreated) {
            continue;
        }
        if (created) {
            ASSERT_TRUE(create());
            destroy();
        }
        testing_support::LogCapture log;
        EXPECT_EQ(step(0), -1);
        call("backKey");
        ASSERT_EQ(log.lines().size(), 2u);
        const char* why = created ? "called after destroy" : "called before create";
        EXPECT_NE(log.lines()[0].find(std::string("NativeGame.step: ") + why), std::string::npos)
            << log.lines()[0];
        EXPECT_NE(log.lines()[1].find(std::string("NativeGame.backKey: ") + why), std::string::npos)
            << log.lines()[1];
        // Still zero in both rounds: create itself runs no frame, and the refused step adds none.
        EXPECT_EQ(director().getFrameCount(), 0u);
    }
}

// Only differences in the app's time count, so it may start at any value, here 1 s. The jump to 61
// s owes about 1,800 frames but runs only the bounded four. In all 1 + 0 + 1 + 0 + 4 = 6 frames
// run, and the game's time is 6 / 30 = 0.2 s: it follows the frames, not the app's clock.
TEST_F(NativeGame, StepsFixedFramesFromTheAppsClock) {
    ASSERT_TRUE(create());
    EXPECT_EQ(step(1'000 * kMs), 1) << "the first step anchors the clock";
    EXPECT_EQ(step(1'000 * kMs + 16'666'667), 0) << "60 Hz: every other step";
    EXPECT_EQ(step(1'000 * kMs + 33'333'334), 1);
    EXPECT_EQ(step(1'000 * kMs + 33'333'334), 0) << "a stalled clock";
    EXPECT_EQ(step(61'000 * kMs), FrameClock::kMaxFramesPerStep) << "a minute's stall";
    EXPECT_EQ(director().getFrameCount(), 2u + FrameClock::kMaxFramesPerStep);
    EXPECT_DOUBLE_EQ(director().getTime(), (2.0 + FrameClock::kMaxFramesPerStep) / 30);
}

TEST_F(NativeGame, APauseCutsTheTouchAndNothingComesInUntilResume) {
    createAndReachTheMenu();
    touch(0, 0, 100, 100);
    stepFrames(1);
    call("pause");
    // The pause itself ends the held touch with a cancel, so the game is not left waiting for an
    // up.
    EXPECT_EQ(touchPhases(), (std::vector<std::string>{"began", "cancelled"}));
    stepFrames(30);
    touch(0, 2, 100, 100); // the up of the cut touch, late
    touch(1, 0, 200, 200); // a new one while paused
    call("backKey");
    EXPECT_EQ(touchPhases().size(), 2u) << "nothing is delivered while paused";
    EXPECT_EQ(trace().count("key"), 0u) << "the back key while paused";
    call("resume");
    touch(0, 2, 100, 100);
    EXPECT_EQ(touchPhases().size(), 2u) << "the up of a touch the pause cut";
    call("backKey");
    // One and not two: the back key pressed during the pause was dropped, not kept for later.
    EXPECT_EQ(trace().count("key"), 1u) << "after resume the back key is the game's";
}

TEST_F(NativeGame, ASurfaceChangeMidDragCancelsItAndRescalesTheNext) {
    createAndReachTheMenu();
    touch(0, 0, 480, 320);
    touch(0, 1, 500, 300);
    // The change of size cancels finger 0's touch. Its later move and up have no touch to belong
    // to, so the phases stop at "cancelled".
    surfaceChanged(480, 320);
    touch(0, 1, 250, 150); // the same finger, on the new surface: its touch was cancelled
    touch(0, 2, 250, 150);
    EXPECT_EQ(touchPhases(), (std::vector<std::string>{"began", "moved", "cancelled"}));
    // 120 of 480 is a quarter of the width, 240 of the game's 960. 80 of 320 is a quarter from the
    // top, 160 of 640, which is 480 counted from the bottom.
    touch(1, 0, 120, 80); // a quarter of the way across a surface half the size
    const engine::TraceEvent last = trace().ofKind("touch").back();
    EXPECT_EQ(last.field("phase").asString(), "began");
    EXPECT_DOUBLE_EQ(last.field("x").asDouble(), 240.0);
    EXPECT_DOUBLE_EQ(last.field("y").asDouble(), 640.0 - 160.0);
}

TEST_F(NativeGame, DrawsTheFrameAsRgbaBytesAtTheSurfaceSize) {
    createAndReachTheMenu();
    stepFrames(15);
    // Eight bytes more than the frame needs, all set to a marker value, so that a write beyond the
    // frame's end would show.
    std::vector<uint8_t> bytes(static_cast<size_t>(kWidth) * kHeight * 4 + 8, 0xAB);
    jobject buffer = m_env->NewDirectByteBuffer(bytes.data(), static_cast<jlong>(bytes.size()));
    ASSERT_TRUE(draw(buffer));
    engine::SoftwareRenderer renderer;
    // No frame is stepped between the two drawings, so both show the same moment and must agree
    // byte for byte.
    const engine::Image expected = renderer.renderFrame({kWidth, kHeight});
    ASSERT_EQ(expected.rgba.size(), bytes.size() - 8);
    EXPECT_TRUE(std::equal(expected.rgba.begin(), expected.rgba.end(), bytes.begin()));
    EXPECT_EQ(bytes[bytes.size() - 1], 0xAB) << "nothing written past the frame";
    // The first pixel as a Bitmap reads it: R, G, B, then an opaque A.
    EXPECT_EQ(bytes[3], 255);

    // The new frame needs 480 * 320 * 4 = 614,400 bytes and is written from the start of the
    // buffer; what lies behind it is left over from the larger frame and is not compared.
    surfaceChanged(480, 320);
    ASSERT_TRUE(draw(buffer)) << "a smaller surface fits the buffer";
    const engine::Image half = renderer.renderFrame({480, 320});
    EXPECT_TRUE(std::equal(half.rgba.begin(), half.rgba.end(), bytes.begin()));
    m_env->DeleteLocalRef(buffer);
}

TEST_F(NativeGame, DestroyStopsTheGameAndACreateStartsItAgain) {
    createAndReachTheMenu();
    destroy();
    EXPECT_EQ(director().getRunningScene(), nullptr);
    ASSERT_TRUE(create());
    // The second game is fed time from the beginning again. Its first step anchors a new clock and
    // runs one frame, and a count of 1 shows that the first game's frames are not carried over.
    m_clockFrame = 0;
    stepFrames(1);
    EXPECT_EQ(director().getFrameCount(), 1u) << "the clock starts again";
}

// Every sound request the engine traced reaches the app's Java side, in order, with its values.
TEST_F(NativeGame, SoundGoesToTheAppsJavaSideAsTheEngineTracedIt) {
    jclass soundLog = m_env->FindClass("dairy/apptest/SoundLog");
    ASSERT_NE(soundLog, nullptr);
    jmethodID install = m_env->GetStaticMethodID(soundLog, "install", "()Z");
    // Installed before the game is created, so that the log also holds the sounds of the launch.
    const bool installed = m_env->CallStaticBooleanMethod(soundLog, install);
    checked();
    ASSERT_TRUE(installed);
    createAndReachTheMenu();
    // 250 above the bottom in the game's coordinates is 390 from the top of the surface.
    touch(0, 0, 480, 640 - 250); // the play button
    stepFrames(1);
    touch(0, 2, 480, 640 - 250);
    stepFrames(30);
    call("pause");
    call("resume");
    stepFrames(3);

    std::vector<std::string> expected;
    for (const engine::TraceEvent& event : trace().events()) {
        const std::string& kind = event.kind;
        // Fields are read through these functions so that each is asked for only in the branches
        // whose events carry it.
        const auto id = [&] { return std::to_string(event.field("id").asInt()); };
        const auto flag = [&](const char* name) {
            return std::string(event.field(name).asBool() ? "true" : "false");
        };
        if (kind == "volume") {
            // Only the call's name is compared; the received line is cut down to the same word
            // below.
            expected.push_back("musicVolume");
        } else if (kind == "music") {
            expected.push_back("playMusic " + event.field("path").asString() + " " + flag("loop"));
        } else if (kind == "music-stop") {
            expected.push_back("stopMusic");
        } else if (kind == "effect") {
            expected.push_back("playEffect " + id() + " " + event.field("path").asString() + " " +
                               flag("loop"));
        } else if (kind == "effect-stop") {
            expected.push_back("stopEffect " + id());
        } else if (kind == "stop-effects") {
            expected.push_back("stopAllEffects");
        } else if (kind == "pause-effects") {
            expected.push_back("pauseAllEffects");
        } else if (kind == "resume-effects") {
            expected.push_back("resumeAllEffects");
        }
    }
    jmethodID take = m_env->GetStaticMethodID(soundLog, "take", "()[Ljava/lang/String;");
    auto calls = static_cast<jobjectArray>(m_env->CallStaticObjectMethod(soundLog, take));
    checked();
    std::vector<std::string> received;
    std::string firstEffect;
    for (jsize i = 0; i < m_env->GetArrayLength(calls); ++i) {
        auto text = static_cast<jstring>(m_env->GetObjectArrayElement(calls, i));
        std::string line = engine::JniHelper::jstringToString(m_env, text);
        // Given back inside the loop, or one local reference would be held for each line of the
        // log.
        m_env->DeleteLocalRef(text);
        if (line.rfind("musicVolume", 0) == 0) {
            line = "musicVolume";
        } else if (line.rfind("playEffect", 0) == 0) {
            if (firstEffect.empty()) {
                firstEffect = line;
            }
            // id, path and loop; pitch, pan and gain are checked on the first one
            size_t end = 0;
            // Finds the fourth space, the one after the loop flag: "playEffect 1
            // sounds/playBtn.mp3 false 1.0 0.0 1.0" becomes "playEffect 1 sounds/playBtn.mp3
            // false". This counts on paths without spaces.
            for (int word = 0; word < 4; ++word) {
                end = line.find(' ', end + 1);
            }
            line = line.substr(0, end);
        }
        received.push_back(line);
    }
    m_env->DeleteLocalRef(calls);
    m_env->DeleteLocalRef(soundLog);
    // Without a least number, two empty lists would compare equal and the test would pass with no
    // sound at all.
    EXPECT_GE(expected.size(), 5u) << "the menu's music and the play button's effects";
    EXPECT_EQ(received, expected);
    EXPECT_EQ(firstEffect, "playEffect 1 sounds/playBtn.mp3 false 1.0 0.0 1.0");
}

// The splash screen hands over to the main menu after its 4 s wait: an activity destroyed
// during that wait leaves nothing behind to fire, and the next create waits the 4 s again.
TEST_F(NativeGame, DestroyDuringTheHandOverCountdownLeavesNothingToFire) {
    // Looks through every scene entry in the trace and not at the running scene, so a menu that
    // was entered and left again would count too.
    const auto menuEntered = [this] {
        const std::vector<std::string> scenes = traced("scene", "name");
        return std::find(scenes.begin(), scenes.end(), "MainMenu") != scenes.end();
    };
    ASSERT_TRUE(create());
    stepFrames(60); // 2 s into the wait
    destroy();
    // The time is well past the end of the wait, yet the step is refused and the menu is not
    // entered.
    EXPECT_EQ(step(10'000 * kMs), -1);
    EXPECT_FALSE(menuEntered());

    ASSERT_TRUE(create());
    m_clockFrame = 0;
    // The old countdown had 2 s left, so it would come due after about 60 of these frames, long
    // before the new one.
    stepFrames(120); // the first 4 s of the new splash: the old countdown would be due by now
    EXPECT_FALSE(menuEntered()) << "a countdown of the destroyed game fired";
    // One more second takes the new splash to 5 s, past its own 4 s wait.
    stepFrames(30);
    EXPECT_TRUE(menuEntered()) << "the new splash hands over";
}

} // namespace

// The game against a Java side that misbehaves: a receiver that throws, a bridge class that is
// not there, replies of the wrong shape, and a flood of replies from several Java threads.
#include "engine/director/Application.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/app/PlatformStart.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/CPPNativeCallHandler.h"
#include "game/bridge/Messages.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/SendMessageWithParams.h"
#include "support/engine/Emulator.h"
#include "support/engine/Frames.h"
#include "support/engine/JvmEnvironment.h"
#include "support/engine/LogCapture.h"
#include "support/game/GameTest.h"
#include "support/game/JavaSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using game::test::JavaSide;

constexpr const char* kFlood = "dairy/bridge/Flood";

class MisbehavingJavaTest : public game::test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        JavaSide::setAnswersEnabled(false);
    }

    // A running scene whose layer takes every routed message, counting them and the calls that
    // did not come on the engine thread.
    void routeToCounter() {
        prepareDevice();
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        director().runWithScene(scene);
        NDKHelper::AddSelector(
            messages::kAdSelectors, "counter",
            [this](engine::Node*, void* data) {
                ++m_routed;
                m_routedWithData += data ? 1 : 0;
                m_offThread += director().isMainThread() ? 0 : 1;
            },
            layer);
    }

    // The stored-setting writes since the trace was last cleared.
    [[nodiscard]] size_t stores() const { return trace().ofKind("store").size(); }

    // The game as launched on a device, ticked until the main menu is on show; Java answers as
    // the app does, once a frame.
    void playToTheMenu() {
        director().reset();
        NDKHelper::selectorList.clear();
        JavaSide::reset();
        JavaSide::deliverEveryFrame();
        dairy_game_start();
        engine::Application::getInstance()->initGLContextAttrs();
        ASSERT_TRUE(engine::Application::getInstance()->applicationDidFinishLaunching());
        EXPECT_TRUE(tickUntil([] { return runningScreen() == "MainMenu"; }, 8));
        tickSeconds(1);
    }

    int m_routed = 0;
    int m_routedWithData = 0;
    int m_offThread = 0;
};

TEST_F(MisbehavingJavaTest, AThrowingReceiverCostsOneLineAndTheNextSendWorks) {
    JavaSide::failNextReceives(1);
    m_trace.clear();
    SendMessageWithParams(messages::kShowAd);

    const std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("java.lang.IllegalStateException: the app's message handler failed"),
              std::string::npos)
        << lines[0];
    JNIEnv* env = engine::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck()) << "the exception is cleared";
    EXPECT_TRUE(JavaSide::takeMessages().empty()) << "the failed call kept nothing";

    SendMessageWithParams(messages::kHideAd);
    EXPECT_EQ(JavaSide::takeMessages(),
              std::vector<std::string>{R"({"calling_method_name":"hideAd"})"});
    EXPECT_EQ(logLines().size(), 1u);
}

struct OddReply {
    const char* what;
    std::string json;
    int routedWithData; // calls of the counter's call-back that got a value (of 1 at most)
    int routed;
};

std::string reply(const std::string& name, const std::string& params) {
    return R"({"calling_method_name":)" + name + R"(,"calling_method_params":)" + params + "}";
}

std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Each reply is handled once on the engine thread, stores nothing and reaches a call-back at
// most with what it holds; nothing crashes, and a good reply afterwards still works.
TEST_F(MisbehavingJavaTest, RepliesOfTheWrongShapeChangeNothing) {
    const std::vector<OddReply> replies = {
        {"not JSON", "}{", 0, 0},
        {"not an object", R"(["returnFromUnity"])", 0, 0},
        {"a bare string", R"("returnFromUnity")", 0, 0},
        {"null", "null", 0, 0},
        {"video code a number", reply(R"("returnFromUnity")", R"({"bundleid":0})"), 0, 0},
        {"video code an array", reply(R"("returnFromUnity")", R"({"bundleid":["0"]})"), 0, 0},
        {"video code an object", reply(R"("returnFromUnity")", R"({"bundleid":{"0":0}})"), 0, 0},
        {"video code null", reply(R"("returnFromUnity")", R"({"bundleid":null})"), 0, 0},
        {"video parameters a string", reply(R"("returnFromUnity")", R"("0")"), 0, 0},
        // Not the banner report without a string height: an ordinary message for the table.
        {"banner height a number", reply(R"("counter")", R"({"bundleid":100})"), 1, 1},
        {"banner height an array", reply(R"("counter")", R"({"bundleid":[1,2]})"), 1, 1},
        {"banner height null", reply(R"("counter")", R"({"bundleid":null})"), 1, 1},
        {"name a number", reply("42", R"({"bundleid":"0"})"), 0, 0},
        {"name an object", reply(R"({"returnFromUnity":1})", R"({"bundleid":"0"})"), 0, 0},
        {"name null", reply("null", R"({"bundleid":"0"})"), 0, 0},
        {"parameters deeper than the limit", reply(R"("counter")", nested(200)), 0, 1},
        {"parameters deeper than the parser takes", reply(R"("counter")", nested(100000)), 0, 0},
    };
    routeToCounter();
    for (const bool fromJavaThread : {false, true}) {
        for (const OddReply& odd : replies) {
            SCOPED_TRACE(std::string(odd.what) + (fromJavaThread ? " from a Java thread" : ""));
            m_trace.clear();
            m_routed = m_routedWithData = 0;
            ::testing::internal::CaptureStderr();
            if (fromJavaThread) {
                JavaSide::sendFromJavaThread(odd.json);
            } else {
                JavaSide::send(odd.json);
            }
            tickFrames(2);
            const std::string written = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(trace().count("java-in"), 1u);
            EXPECT_EQ(stores(), 0u);
            EXPECT_EQ(m_routed, odd.routed);
            EXPECT_EQ(m_routedWithData, odd.routedWithData);
            EXPECT_LE(logLines().size(), 1u);
            EXPECT_LE(std::count(written.begin(), written.end(), '\n'), 1);
        }
    }
    EXPECT_EQ(m_offThread, 0);

    m_trace.clear();
    JavaSide::sendFromJavaThread(reply(R"("returnFromUnity")", R"({"bundleid":"0"})"));
    tickFrames(1);
    EXPECT_TRUE(settings().getBool(keys::kUnityAdLoaded));
}

// Calls a static method of the flood class; fails the test on a Java exception.
void callFlood(const char* name, const char* signature, const std::string* json = nullptr,
               jint threads = 0, jint perThread = 0) {
    engine::JniMethodInfo info;
    ASSERT_TRUE(engine::JniHelper::getStaticMethodInfo(info, kFlood, name, signature));
    jstring text = json ? engine::JniHelper::newJavaString(info.env, *json) : nullptr;
    if (json) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID, text, threads, perThread);
    } else {
        info.env->CallStaticVoidMethod(info.classID, info.methodID);
    }
    EXPECT_FALSE(engine::JniHelper::clearException(info.env)) << name;
    engine::JniHelper::deleteLocalRef(info.env, text);
    engine::JniHelper::deleteLocalRef(info.env, info.classID);
}

bool floodFinished() {
    engine::JniMethodInfo info;
    if (!engine::JniHelper::getStaticMethodInfo(info, kFlood, "finished", "()Z")) {
        return true;
    }
    const bool done = info.env->CallStaticBooleanMethod(info.classID, info.methodID) == JNI_TRUE;
    engine::JniHelper::clearException(info.env);
    engine::JniHelper::deleteLocalRef(info.env, info.classID);
    return done;
}

// The count in a line "CPPNativeCallHandler: N messages from Java dropped: ...", or 0.
int droppedIn(const std::string& line) {
    const std::string marker = "CPPNativeCallHandler: ";
    const size_t at = line.find(marker);
    if (at == std::string::npos || line.find("messages from Java dropped") == std::string::npos) {
        return 0;
    }
    return std::atoi(line.c_str() + at + marker.size());
}

// 100,000 replies from four Java threads while the engine ticks: every reply is either handled
// on the engine thread or counted in a line about dropped messages; no more wait than the bound
// allows; and the game plays on afterwards.
TEST_F(MisbehavingJavaTest, AFloodOfRepliesFromJavaThreadsStaysBounded) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 25000;
    routeToCounter();
    // Another name than the entry's: a string "bundleid" under the entry's own name would be a
    // banner report.
    const std::string json = reply(R"("adClosed")", R"({"bundleid":"flood"})");
    // The trace would keep every reply; only the log lines matter here.
    testing_support::LogCapture log;
    size_t mostWaiting = 0;
    int ticks = 0;
    {
        engine::ScopedTraceSink quiet(nullptr);
        ::testing::internal::CaptureStderr();
        callFlood("start", "(Ljava/lang/String;II)V", &json, kThreads, kPerThread);
        while (!floodFinished()) {
            mostWaiting = std::max(mostWaiting, javaMessagesWaiting());
            tickFrames(1);
            ++ticks;
        }
        callFlood("join", "()V");
        mostWaiting = std::max(mostWaiting, javaMessagesWaiting());
        tickFrames(2);
        (void)::testing::internal::GetCapturedStderr();
    }

    int dropped = 0;
    size_t dropLines = 0;
    for (const std::string& line : log.lines()) {
        const int count = droppedIn(line);
        dropped += count;
        dropLines += count > 0 ? 1 : 0;
    }
    EXPECT_EQ(m_routed + dropped, kThreads * kPerThread);
    EXPECT_EQ(m_routedWithData, m_routed);
    EXPECT_EQ(m_offThread, 0);
    EXPECT_LE(mostWaiting, kMaxWaitingJavaMessages);
    EXPECT_EQ(javaMessagesWaiting(), 0u);
    EXPECT_LE(dropLines, static_cast<size_t>(ticks) + 2) << "one line per burst, not per message";
    std::printf("[          ] flood: %d replies, %d handled, %d dropped, at most %zu waiting, "
                "%d ticks\n",
                kThreads * kPerThread, m_routed, dropped, mostWaiting, ticks);

    playToTheMenu();
    EXPECT_EQ(runningScreen(), "MainMenu");
    EXPECT_GT(messagesNamed(messages::kLoadAdMobBanner), 0u);
    m_trace.clear();
    JavaSide::sendFromJavaThread(reply(R"("returnFromUnity")", R"({"bundleid":"0"})"));
    tickFrames(1);
    EXPECT_TRUE(settings().getBool(keys::kUnityAdLoaded)) << "replies still take effect";
    EXPECT_EQ(runningScreen(), "MainMenu");
}

// A VM without the app's bridge class, as an app whose class was renamed or stripped: run in a
// child process of this program (the shared VM has the class and cannot be started again).
TEST(MissingJavaClass, EachMessageIsDroppedWithOneLineAndTheGameGoesOn) {
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    ASSERT_FALSE(error) << error.message();
    const std::string command = std::string(engine::test::kWithoutAppClassesVariable) + "=1 " +
                                testing_support::emulatorCommandPrefix() + "'" + self +
                                "' --gtest_filter=MissingJavaClassChild.* --gtest_brief=0 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, child)) {
        output.append(buffer, n);
    }
    const int status = pclose(child);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
}

// The child's half: skipped in an ordinary run.
TEST(MissingJavaClassChild, SendsAreDroppedAndRepliesStillWork) {
    const char* withoutApp = std::getenv(engine::test::kWithoutAppClassesVariable);
    if (!withoutApp || std::string(withoutApp) != "1") {
        GTEST_SKIP() << "runs in the child process of MissingJavaClass";
    }
    engine::JniHelper::setJavaVM(engine::test::sharedJvm());
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.claimMainThread();
    director.runWithScene(engine::Scene::create());
    testing_support::LogCapture log;

    for (const char* name : {messages::kShowAd, messages::kHideAd}) {
        SCOPED_TRACE(name);
        log.clear();
        SendMessageWithParams(name);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(messages::kJavaClass), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("class not found"), std::string::npos) << log.lines()[0];
    }
    JNIEnv* env = engine::JniHelper::getEnv();
    ASSERT_NE(env, nullptr);
    EXPECT_FALSE(env->ExceptionCheck());

    // What Java would have sent still takes effect, and the frames go on.
    receiveJavaMessage(
        R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"0"}})");
    for (int frame = 0; frame < 30; ++frame) {
        director.tick(testing_support::kFrame);
    }
    EXPECT_TRUE(engine::SettingsStore::instance().getBool(keys::kUnityAdLoaded));
    EXPECT_NE(director.getRunningScene(), nullptr);
}

} // namespace

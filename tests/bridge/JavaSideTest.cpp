// The Java side stand-in against the real bridge: the library is bound by name, and the stand-in
// answers as the app's ad services would, one frame later, from the engine thread.

#include "support/game/JavaSide.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/Messages.h"
#include "game/bridge/NDKHelper.h"
#include "game/bridge/SendMessageWithParams.h"
#include "support/game/GameTest.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

namespace {

using engine::Value;
using engine::ValueMap;
using game::test::JavaSide;

const Value kBannerRequest = ValueMap{{messages::kBundleId, messages::kLoadAdMob}};

class JavaSideTest : public game::test::GameTest {
protected:
    // The layer must be in a running scene before a test registers it as a target, because routed
    // messages reach it through an action that runs as the scene ticks.
    void SetUp() override {
        GameTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        m_layer = engine::Layer::create();
        scene->addChild(m_layer);
        director().runWithScene(scene);
        JavaSide::deliverEveryFrame();
    }

    // The banner reply entry a screen registers when it asks for a banner.
    void expectBannerReply() {
        // A message without parameters hands over a null pointer, which is recorded here as a null
        // Value.
        NDKHelper::AddSelector(
            messages::kBannerSelectors, messages::kReturnFromBanner,
            [this](engine::Node*, void* data) {
                ++m_routed;
                m_routedData = data ? *static_cast<Value*>(data) : Value();
            },
            m_layer);
    }

    engine::Layer* m_layer = nullptr;
    int m_routed = 0;
    Value m_routedData;
};

TEST_F(JavaSideTest, LibraryExportsTheHandlerAndJavaBindsItByName) {
    const std::string path = JavaSide::gameLibraryPath();
    ASSERT_FALSE(path.empty());
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so this checks the
    // copy Java loaded instead of bringing in a second one. The handle still counts as a
    // reference, hence the dlclose below.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << dlerror();
    // JNI finds a native method by a symbol spelled from package, class and method, so renaming
    // any of these on one side alone breaks the binding.
    EXPECT_NE(dlsym(library, "Java_com_zq_Quillomat_AndroidNDKHelper_CPPNativeCallHandler"),
              nullptr);
    EXPECT_NE(dlsym(library, "JNI_OnLoad"), nullptr);
    dlclose(library);

    // A call from Java reaches it (the stand-in loaded the library with System.load).
    JavaSide::send(
        R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"10"}})");
    EXPECT_TRUE(settings().getBool(keys::kVideo10Viewed));
}

TEST_F(JavaSideTest, BannerRequestIsAnsweredWithTheHeightInTheNextFrame) {
    JavaSide::setBannerHeight("150");
    expectBannerReply();
    SendMessageWithParams(messages::kLoadAdMobBanner, kBannerRequest);

    EXPECT_FALSE(settings().getBool(keys::kScaleY)) << "never answered while native code sends";
    // The send has returned with its answer still queued; the tick below delivers it.
    EXPECT_EQ(JavaSide::pendingAnswers().size(), 1u);
    tickFrames(1);
    EXPECT_EQ(settings().getInteger(keys::kAdData), 150);
    EXPECT_TRUE(settings().getBool(keys::kScaleY));
    // The second message is the game's own: handling the height report makes it send hideAd.
    EXPECT_EQ(
        JavaSide::takeMessages(),
        (std::vector<std::string>{
            R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})",
            R"({"calling_method_name":"hideAd"})"}));
    // A routed call-back would run from an action in a later tick, so the extra frames give a
    // wrong one time to show up.
    tickFrames(3);
    EXPECT_EQ(m_routed, 0);
    EXPECT_TRUE(JavaSide::pendingAnswers().empty());
}

TEST_F(JavaSideTest, BannerRequestWithoutParametersIsNotAnswered) {
    expectBannerReply();
    SendMessageWithParams(messages::kLoadAdMobBanner);
    tickFrames(2);
    EXPECT_TRUE(JavaSide::pendingAnswers().empty());
    EXPECT_FALSE(settings().getBool(keys::kScaleY));
    EXPECT_EQ(m_routed, 0);
}

TEST_F(JavaSideTest, VideoRequestIsAnsweredLoadedThenViewed) {
    SendMessageWithParams(messages::kCallUnityAd10);
    EXPECT_FALSE(settings().getBool(keys::kUnityAdLoaded));
    tickFrames(1);
    EXPECT_TRUE(settings().getBool(keys::kUnityAdLoaded));
    // One request brings two answers in the same frame, code 0 for loaded and then code 10 for
    // viewed; the log lines prove the order.
    EXPECT_TRUE(settings().getBool(keys::kVideo10Viewed));
    EXPECT_EQ(logLines(), (std::vector<std::string>{"returnFromUnity 0", "returnFromUnity 10"}));
}

TEST_F(JavaSideTest, AnswersCanBeSwitchedOffOrScripted) {
    JavaSide::setAnswersEnabled(false);
    SendMessageWithParams(messages::kCallUnityAd10);
    tickFrames(1);
    EXPECT_FALSE(settings().getBool(keys::kUnityAdLoaded));
    EXPECT_EQ(JavaSide::takeMessages().size(), 1u) << "still kept";

    JavaSide::setAnswersEnabled(true);
    // Both scripted replies answer the single request below and take the place of the usual pair,
    // which is why the video 10 flag stays false.
    JavaSide::scriptReply(
        messages::kCallUnityAd10,
        R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"5"}})");
    JavaSide::scriptReply(messages::kCallUnityAd10,
                          R"({"calling_method_name":"videoClosed","calling_method_params":{}})");
    // Starts as true so that the false stored by code 5 can be seen.
    settings().setBool(keys::kUnityAdLoaded, true);
    expectBannerReply();
    SendMessageWithParams(messages::kCallUnityAd10);
    tickFrames(1);
    EXPECT_FALSE(settings().getBool(keys::kUnityAdLoaded));
    EXPECT_FALSE(settings().getBool(keys::kVideo10Viewed));
    // The videoClosed reply only schedules the call-back, so its effect is checked a frame further
    // on.
    tickFrames(1);
    EXPECT_EQ(m_routed, 1);
    EXPECT_EQ(m_routedData, Value(ValueMap{}));
}

// Replies to messages that native code sends while it handles an answer wait for the next frame.
TEST_F(JavaSideTest, AnswersToAnswersComeAFrameLater) {
    // The game sends hideAd while it handles the banner height, so this reply is caused by an
    // answer and not by the test's own send.
    JavaSide::scriptReply(
        messages::kHideAd,
        R"({"calling_method_name":"returnFromUnity","calling_method_params":{"bundleid":"0"}})");
    expectBannerReply();
    SendMessageWithParams(messages::kLoadAdMobBanner, kBannerRequest);
    tickFrames(1);
    EXPECT_TRUE(settings().getBool(keys::kScaleY));
    EXPECT_FALSE(settings().getBool(keys::kUnityAdLoaded));
    tickFrames(1);
    EXPECT_TRUE(settings().getBool(keys::kUnityAdLoaded));
}

} // namespace

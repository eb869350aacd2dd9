/*
 * Checks the JSON text that reaches Java through SendMessageWithParams, and the cases where
 * nothing may arrive. A test sends a name with optional parameters, then drains the received
 * messages with JavaSide::takeMessages and compares whole strings, so key order and spacing count.
 * Trace counts and log lines back up the silent cases. The Java VM pointer is static state, so the
 * test that clears it has to put it back.
 */
#include "engine/jni/JniHelper.h"
#include "game/bridge/Messages.h"
#include "game/bridge/SendMessageWithParams.h"
#include "support/engine/JvmEnvironment.h"
#include "support/game/GameTest.h"
#include "support/game/JavaSide.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using engine::Value;
using engine::ValueMap;
using game::test::JavaSide;

class SendTest : public game::test::GameTest {};

Value bundle(const char* id) {
    return ValueMap{{messages::kBundleId, id}};
}

struct SendCase {
    const char* name;
    Value params;
    const char* received; // the text Java gets
};

// Every message the game sends, and the edges of building one.
TEST_F(SendTest, JavaReceivesEachMessageAsCompactJson) {
    const std::vector<SendCase> cases = {
        {"loadAdMobBanner", Value(), R"({"calling_method_name":"loadAdMobBanner"})"},
        {"loadAdMobBanner", bundle("loadADMob"),
         R"({"calling_method_name":"loadAdMobBanner","calling_method_params":{"bundleid":"loadADMob"}})"},
        {"showAd", Value(), R"({"calling_method_name":"showAd"})"},
        {"hideAd", Value(), R"({"calling_method_name":"hideAd"})"},
        {"loadAdMobInterstitial", bundle("loadADMob"),
         R"({"calling_method_name":"loadAdMobInterstitial","calling_method_params":{"bundleid":"loadADMob"}})"},
        {"callUnityAd10", Value(), R"({"calling_method_name":"callUnityAd10"})"},
        // Non-ASCII leaves as \u escapes, a character beyond the BMP as a surrogate pair.
        {"hideAd", bundle("gr\u00fc\u00dfe \u4e2d \U0001F404"),
         R"({"calling_method_name":"hideAd","calling_method_params":{"bundleid":"gr\u00FC\u00DFe \u4E2D \uD83D\uDC04"}})"},
        // Parameters that are not a dictionary, array or string are left out.
        {"showAd", Value(5), R"({"calling_method_name":"showAd"})"},
        {"showAd", ValueMap{{"bundleid", 5}, {"other", "x"}},
         R"({"calling_method_name":"showAd","calling_method_params":{"other":"x"}})"},
    };
    for (const SendCase& c : cases) {
        SCOPED_TRACE(c.received);
        SendMessageWithParams(c.name, c.params);
        // Comparing with a one-element list also shows that no message of an earlier case is still
        // waiting.
        EXPECT_EQ(JavaSide::takeMessages(), std::vector<std::string>{c.received});
    }
}

TEST_F(SendTest, EmptyNameMakesNoJavaCall) {
    SendMessageWithParams("", bundle("loadADMob"));
    EXPECT_TRUE(JavaSide::takeMessages().empty());
    EXPECT_EQ(m_trace.count("java-out"), 0u);
}

TEST_F(SendTest, WithoutVmTheMessageIsDroppedWithOneLogLine) {
    engine::JniHelper::setJavaVM(nullptr);
    SendMessageWithParams(messages::kHideAd);
    // Put back before the checks, so a failing one cannot leave later tests without a VM.
    engine::JniHelper::setJavaVM(engine::test::sharedJvm());

    EXPECT_EQ(m_trace.count("java-out"), 0u);
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_TRUE(JavaSide::takeMessages().empty());
}

TEST_F(SendTest, AnyThreadMaySend) {
    std::thread sender([] { SendMessageWithParams(messages::kShowAd); });
    // Joining first guarantees the send has returned before the messages are read. A thread
    // started in native code is not attached to the VM, so sending has to work from that state
    // too.
    sender.join();
    EXPECT_EQ(JavaSide::takeMessages(),
              std::vector<std::string>{R"({"calling_method_name":"showAd"})"});
}

} // namespace

/*
 * Sends JSON messages into the game as Java would and checks what each one stores, logs, sends
 * back or routes. Video reports and banner size reports are handled inside the receiving call when
 * it comes on the engine thread, while other named messages schedule the call-back of the first
 * table entry for the next tick. Messages from another Java thread wait for a tick before any of
 * this happens. The fixture supplies the running scene and the layer that records its calls, and
 * the trace supplies the stores and log lines. Since the trace accumulates, tests that loop over
 * cases clear it before each one.
 */
#include "engine/core/ReleasePool.h"
#include "engine/director/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/Messages.h"
#include "game/bridge/NDKHelper.h"
#include "support/game/GameTest.h"
#include "support/game/JavaSide.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using game::test::JavaSide;

// A screen layer with a banner reply call-back that records its calls.
class BannerLayer : public engine::Layer {
public:
    // Keeps whether a pointer came at all apart from the value, since a missing pointer and a null
    // Value would look the same in `data`.
    struct Call {
        engine::Node* target;
        bool hadData;
        Value data;
    };

    // The new layer belongs to the release pool, so unless a parent takes it, the next drain
    // destroys it. NoMessageReachesADestroyedTarget relies on that.
    static BannerLayer* create() {
        auto* layer = new BannerLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }

    void returnFromBanner(engine::Node* target, void* data) {
        m_calls.push_back({target, data != nullptr, data ? *static_cast<Value*>(data) : Value()});
    }

    std::vector<Call> m_calls;
};

using Stored = std::pair<std::string, Value>;

// A running screen on a 1280 x 720 pixel view, with the Java side answering nothing by itself.
class ReceiveTest : public game::test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The frame height of 720 is what a banner report is measured against. The design height
        // of 640 differs on purpose in effect: using it by mistake would change the logged height
        // and scale.
        engine::GLView* view = engine::GLView::createWithFrameSize("phone", {1280, 720});
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::ExactFit);
        director().setOpenGLView(view);
        engine::Scene* scene = engine::Scene::create();
        m_layer = BannerLayer::create();
        scene->addChild(m_layer);
        director().runWithScene(scene);
        JavaSide::setAnswersEnabled(false);
    }

    void registerBannerReply(BannerLayer* layer) {
        NDKHelper::AddSelector(messages::kBannerSelectors, messages::kReturnFromBanner,
                               &BannerLayer::returnFromBanner, layer);
    }

    // Every stored-setting write since the trace was last cleared.
    [[nodiscard]] std::vector<Stored> stores() const {
        // Events keep the order of the writes, so comparing the whole list also checks which
        // setting was written first.
        std::vector<Stored> out;
        for (const engine::TraceEvent& event : m_trace.ofKind("store")) {
            out.emplace_back(event.field("key").asString(), event.field("value"));
        }
        return out;
    }

    BannerLayer* m_layer = nullptr;
};

// A message object; `params` is the raw JSON of "calling_method_params", or null for none.
std::string message(const std::string& name, const char* params = nullptr) {
    // The name is pasted in without escaping, so it must not hold quotes or backslashes. The
    // parameters are pasted raw as well, which lets a test pass a string or another wrong shape
    // where an object belongs.
    std::string text = R"({"calling_method_name":")" + name + '"';
    if (params) {
        text += R"(,"calling_method_params":)";
        text += params;
    }
    return text + '}';
}

// `bundleJson` is JSON, not plain text: R"("0")" makes the string "0", while "0" makes a number,
// and the game treats the two differently.
std::string withBundle(const std::string& name, const std::string& bundleJson) {
    const std::string params = R"({"bundleid":)" + bundleJson + '}';
    return message(name, params.c_str());
}

// One video report with the log line and the setting writes it must cause; an empty `stored` means
// that nothing may be written.
struct UnityCase {
    std::string message;
    std::string logged; // "" when nothing is logged
    std::vector<Stored> stored;
};

// The code is the leading integer of the string, after blanks and an optional sign: " \t+12
// apples" gives 12 and "abc" gives 0, which counts as loaded. Values outside int are clamped, so
// "2147483648" is logged as 2147483647. A code without a flag, such as 7, is logged but stores
// nothing.
TEST_F(ReceiveTest, VideoReportsStoreTheFlagOfTheirCode) {
    std::vector<UnityCase> cases = {
        {withBundle("returnFromUnity", R"("0")"), "returnFromUnity 0", {{"unityAdLoaded", true}}},
        {withBundle("returnFromUnity", R"("5")"), "returnFromUnity 5", {{"unityAdLoaded", false}}},
        {withBundle("returnFromUnity", R"("7")"), "returnFromUnity 7", {}},
        {withBundle("returnFromUnity", R"("abc")"), "returnFromUnity 0", {{"unityAdLoaded", true}}},
        {withBundle("returnFromUnity", R"(" \t+12 apples")"),
         "returnFromUnity 12",
         {{"video12Viewed", true}}},
        {withBundle("returnFromUnity", R"("-5")"), "returnFromUnity -5", {}},
        {withBundle("returnFromUnity", R"("2147483648")"), "returnFromUnity 2147483647", {}},
        {withBundle("returnFromUnity", R"("99999999999999999999999")"),
         "returnFromUnity 2147483647",
         {}},
        {withBundle("returnFromUnity", R"("-99999999999999999999999")"),
         "returnFromUnity -2147483648",
         {}},
        // Without a usable "bundleid": dropped without a word.
        {withBundle("returnFromUnity", "0"), "", {}},
        {message("returnFromUnity"), "", {}},
        {message("returnFromUnity", R"("0")"), "", {}},
        {message("returnFromUnity", "{}"), "", {}},
    };
    // Each of these codes sets the viewed flag that carries its own number; 20, for example,
    // stores video20Viewed.
    for (int code : {10, 11, 12, 13, 20, 21, 22, 23, 30, 31, 32, 33}) {
        const std::string text = std::to_string(code);
        cases.push_back({withBundle("returnFromUnity", '"' + text + '"'),
                         "returnFromUnity " + text,
                         {{"video" + text + "Viewed", true}}});
    }
    // A table entry of that name exists, and still no report is routed to a call-back.
    NDKHelper::AddSelector(messages::kBannerSelectors, messages::kReturnFromUnity,
                           &BannerLayer::returnFromBanner, m_layer);

    for (const UnityCase& c : cases) {
        SCOPED_TRACE(c.message);
        m_trace.clear();
        JavaSide::send(c.message);
        // Stores and log lines are there before the tick; it is needed to let a wrongly scheduled
        // call-back run and be caught after the loop.
        tickFrames(1);
        EXPECT_EQ(stores(), c.stored);
        EXPECT_EQ(logLines(),
                  c.logged.empty() ? std::vector<std::string>{} : std::vector{c.logged});
    }
    EXPECT_TRUE(m_layer->m_calls.empty());
    EXPECT_TRUE(JavaSide::takeMessages().empty());
    // Reads through the key constant, which ties it to the literal name "video33Viewed" used in
    // the table above.
    EXPECT_TRUE(settings().getBool(keys::kVideo33Viewed));
}

// A report counts as a banner size only if the first table entry bears its name and "bundleid" is
// a string. The logged scale is the share of the view left beside the banner: (720 - 100) / 720 =
// 0.861111.
TEST_F(ReceiveTest, BannerReportStoresHeightAndHidesTheBannerOnce) {
    registerBannerReply(m_layer);
    const std::string report = withBundle("returnFromBanner", R"("100")");
    JavaSide::send(report);

    // Checked before any tick, because a report sent on the engine thread is handled within the
    // send itself.
    EXPECT_EQ(stores(), (std::vector<Stored>{{"adData", 100}, {"scaleY", true}}));
    EXPECT_EQ(JavaSide::takeMessages(),
              std::vector<std::string>{R"({"calling_method_name":"hideAd"})"});
    // The view is 720 pixels high.
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"ad size form java 100.000000", "device scene height 720",
                                        "scale of scene 0.861111", "breaked here"}));
    EXPECT_EQ(traced("java-in", "json"), std::vector<std::string>{report});

    tickFrames(2);
    EXPECT_TRUE(m_layer->m_calls.empty()) << "a size report is not routed to the call-back";
    // The height and the flag must come back from storage, not just from memory.
    restart();
    EXPECT_EQ(settings().getInteger(keys::kAdData), 100);
    EXPECT_TRUE(settings().getBool(keys::kScaleY));
}

// The height is clamped like a video code: thirty digits end up as INT_MAX instead of wrapping
// round.
TEST_F(ReceiveTest, BannerHeightBeyondIntSaturates) {
    registerBannerReply(m_layer);
    JavaSide::send(withBundle("returnFromBanner", R"("123456789012345678901234567890")"));
    EXPECT_EQ(settings().getInteger(keys::kAdData), INT_MAX);
}

// `hadData` tells a message without parameters, which passes a null pointer, from one with an
// empty object, which passes an empty map.
struct RoutedCase {
    std::string message;
    bool hadData;
    Value data;
};

// Messages that are not a size report for the first entry go to its call-back, in the next tick.
TEST_F(ReceiveTest, OtherMessagesRunTheFirstEntrysCallBackOnItsTarget) {
    // Scalars reach the call-back as strings: 100 becomes "100", true becomes "1" and 1.5 becomes
    // "1.5", while null stays a null Value. A numeric "bundleid" is no size report, and neither is
    // a string one under a name other than the entry's. The bannerClosed cases also show that the
    // entry's name need not match for its call-back to run.
    const std::vector<RoutedCase> cases = {
        {message("returnFromBanner", "{}"), true, ValueMap{}},
        {message("returnFromBanner"), false, Value()},
        {withBundle("returnFromBanner", "100"), true, ValueMap{{"bundleid", "100"}}},
        {withBundle("bannerClosed", R"("100")"), true, ValueMap{{"bundleid", "100"}}},
        {message("bannerClosed", R"({"a":[true,null,1.5],"b":{"c":"d"}})"), true,
         ValueMap{{"a", ValueVector{"1", Value(), "1.5"}}, {"b", ValueMap{{"c", "d"}}}}},
    };
    registerBannerReply(m_layer);
    for (const RoutedCase& c : cases) {
        SCOPED_TRACE(c.message);
        m_trace.clear();
        m_layer->m_calls.clear();
        JavaSide::send(c.message);
        EXPECT_TRUE(m_layer->m_calls.empty()) << "runs from an action, not at once";
        tickFrames(1);
        ASSERT_EQ(m_layer->m_calls.size(), 1u);
        EXPECT_EQ(m_layer->m_calls[0].target, m_layer);
        EXPECT_EQ(m_layer->m_calls[0].hadData, c.hadData);
        EXPECT_EQ(m_layer->m_calls[0].data, c.data);
        EXPECT_TRUE(stores().empty());
        // A second tick shows that the scheduled action runs once and does not repeat.
        tickFrames(1);
        EXPECT_EQ(m_layer->m_calls.size(), 1u);
    }
    EXPECT_TRUE(JavaSide::takeMessages().empty());
}

TEST_F(ReceiveTest, OnlyTheFirstEntryIsConsidered) {
    BannerLayer* second = BannerLayer::create();
    director().getRunningScene()->addChild(second);
    // This entry comes first, so the matching one registered after it is never looked at. The
    // banner report then counts as an ordinary message and goes to the first layer's call-back.
    NDKHelper::AddSelector("menuSel", "menuClosed", &BannerLayer::returnFromBanner, m_layer);
    registerBannerReply(second);

    JavaSide::send(withBundle("returnFromBanner", R"("100")"));
    tickFrames(1);
    EXPECT_TRUE(stores().empty()) << "the first entry is not named returnFromBanner";
    EXPECT_EQ(m_layer->m_calls.size(), 1u);
    EXPECT_TRUE(second->m_calls.empty());
}

TEST_F(ReceiveTest, WithAnEmptyTableNothingHappens) {
    // Even a well-formed size report needs a first entry to be matched against, so here it stores
    // nothing and sends no hideAd.
    JavaSide::send(withBundle("returnFromBanner", R"("100")"));
    JavaSide::send(message("bannerClosed", "{}"));
    tickFrames(1);
    EXPECT_TRUE(stores().empty());
    EXPECT_TRUE(logLines().empty());
    EXPECT_TRUE(JavaSide::takeMessages().empty());
}

TEST_F(ReceiveTest, MessagesWithoutANameAreDropped) {
    registerBannerReply(m_layer);
    // The name is missing, is a number, has no object around it, or is absent from an empty
    // object. An entry is registered, so a message wrongly let through would reach its call-back.
    for (const char* text : {R"({"calling_method_params":{"bundleid":"100"}})",
                             R"({"calling_method_name":5,"calling_method_params":{}})",
                             R"(["returnFromBanner"])", "{}"}) {
        SCOPED_TRACE(text);
        JavaSide::send(text);
    }
    tickFrames(1);
    EXPECT_TRUE(stores().empty());
    EXPECT_TRUE(m_layer->m_calls.empty());
}

TEST_F(ReceiveTest, NoMessageReachesADestroyedTarget) {
    int calls = 0;
    auto count = [&calls](engine::Node*, void*) { ++calls; };

    // Destroyed before the message arrives: nothing is scheduled.
    NDKHelper::AddSelector(messages::kBannerSelectors, messages::kReturnFromBanner, count,
                           BannerLayer::create());
    // The pool held the only reference, so draining it destroys the layer. The table entry does
    // not keep its target alive and reports null from then on.
    engine::ReleasePool::instance().drain();
    ASSERT_EQ(NDKHelper::selectorList.front().getTarget(), nullptr);
    JavaSide::send(message("returnFromBanner", "{}"));
    tickFrames(1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(logLines().size(), 1u);

    // Destroyed after the call-back was scheduled, before it ran.
    NDKHelper::selectorList.clear();
    // The old entry had to be cleared first, as only the front of the table is considered and its
    // target is gone.
    NDKHelper::AddSelector(messages::kBannerSelectors, messages::kReturnFromBanner, count, m_layer);
    JavaSide::send(message("returnFromBanner", "{}"));
    // The call-back is already scheduled at this point. Taking the layer out of the scene destroys
    // it, and the pending action must not run on it; the member is set to null because its pointer
    // no longer leads to a layer.
    m_layer->removeFromParent();
    m_layer = nullptr;
    tickFrames(2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(NDKHelper::selectorList.front().getTarget(), nullptr);
}

TEST_F(ReceiveTest, TextThatIsNotJsonWritesOneErrorLineAndChangesNothing) {
    registerBannerReply(m_layer);
    const std::vector<std::pair<std::string, int>> cases = {
        {"not json", 1},
        {"", 1},
        {"{\"calling_method_name\":\n\"returnFromBanner\",\n}", 3},
        {withBundle("returnFromUnity", R"("0")") + " trailing", 1},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        m_trace.clear();
        ::testing::internal::CaptureStderr();
        JavaSide::send(text);
        const std::string written = ::testing::internal::GetCapturedStderr();
        const std::string prefix = "error: on line " + std::to_string(line) + ": ";
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // output begins with the prefix.
        EXPECT_EQ(written.rfind(prefix, 0), 0u) << written;
        EXPECT_GT(written.size(), prefix.size() + 1) << "the parser's reason follows";
        // The first line break must be the last character, which rules out a second line.
        EXPECT_EQ(written.find('\n'), written.size() - 1) << "one line";
        tickFrames(1);
        EXPECT_TRUE(stores().empty());
    }
    EXPECT_TRUE(m_layer->m_calls.empty());
    EXPECT_TRUE(JavaSide::takeMessages().empty());
}

// The VM's own string encoding writes such characters as two three-byte halves, which the JSON
// parser refuses; the text must arrive as real UTF-8.
TEST_F(ReceiveTest, TextBeyondTheBasicPlaneParses) {
    registerBannerReply(m_layer);
    ::testing::internal::CaptureStderr();
    // The cow lies beyond U+FFFF and must arrive as the four bytes F0 9F 90 84; the accented
    // letter takes two, C3 A9. Both are compared byte for byte below.
    JavaSide::send(withBundle("bannerClosed", "\"\U0001F404 \u00e9\""));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    tickFrames(1);
    ASSERT_EQ(m_layer->m_calls.size(), 1u);
    EXPECT_EQ(m_layer->m_calls[0].data, (ValueMap{{"bundleid", "\xF0\x9F\x90\x84 \xC3\xA9"}}));
}

// A Java thread's message waits for the engine thread; there it is handled like any other.
TEST_F(ReceiveTest, MessageFromAnotherJavaThreadIsHandledOnTheEngineThread) {
    registerBannerReply(m_layer);
    const std::string video = withBundle("returnFromUnity", R"("0")");
    const std::string banner = withBundle("returnFromBanner", R"("90")");
    JavaSide::sendFromJavaThread(video);
    JavaSide::sendFromJavaThread(banner);

    // Until a tick, the messages are only queued: nothing is stored, sent back or even traced,
    // since the trace event is written when a message is handled and not when it arrives.
    EXPECT_TRUE(stores().empty());
    EXPECT_EQ(m_trace.count("java-in"), 0u);
    EXPECT_TRUE(JavaSide::takeMessages().empty());

    tickFrames(1);
    // One tick takes both messages in the order they were sent, so the video flag is stored before
    // the banner's height.
    EXPECT_EQ(traced("java-in", "json"), (std::vector<std::string>{video, banner}));
    EXPECT_EQ(stores(),
              (std::vector<Stored>{{"unityAdLoaded", true}, {"adData", 90}, {"scaleY", true}}));
    EXPECT_EQ(JavaSide::takeMessages(),
              std::vector<std::string>{R"({"calling_method_name":"hideAd"})"});
}

} // namespace

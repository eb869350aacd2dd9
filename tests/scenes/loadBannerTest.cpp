/*
 * Tests how a screen asks the Java side for banners and interstitials. setSceneScale reads the
 * stored "scaleY" and "bannerAllowed" flags and then shows the banner, requests one or does
 * nothing. A banner request also leaves an entry in the shared NDKHelper::selectorList, by which
 * the reply finds its layer. A reply with a size changes the stored flags, and so decides what the
 * next banner step does.
 */
#include "engine/core/Value.h"
#include "game/bridge/NDKHelper.h"
#include "support/engine/TempDir.h"
#include "support/game/JavaSide.h"
#include "support/game/ScreenTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using engine::Value;
using engine::ValueMap;
using game::test::BareScreen;
using game::test::JavaMessage;

// The parameters expected of both load requests, banner and interstitial.
const Value kLoadAdMob = ValueMap{{"bundleid", "loadADMob"}};

class BannerAndAd : public game::test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        m_screen = BareScreen::create();
        show(m_screen);
    }

    // "group/name" of every selector entry, sorted.
    static std::vector<std::string> selectors() {
        std::vector<std::string> out;
        for (const NDKCallbackNode& entry : NDKHelper::selectorList) {
            out.push_back(entry.getGroup() + "/" + entry.getName());
        }
        // Sorted so that the comparisons do not depend on the order of registration; duplicates
        // stay visible.
        std::sort(out.begin(), out.end());
        return out;
    }
    // Registers a do-nothing entry that no request makes itself, to show which groups a request
    // clears and which it leaves alone.
    static void addOtherSelector(const char* group, engine::Node* target) {
        NDKHelper::AddSelector(
            group, "other", [](engine::Node*, void*) {}, target);
    }

    [[nodiscard]] std::vector<std::string> messageNames() const {
        std::vector<std::string> out;
        for (const JavaMessage& message : javaMessages()) {
            out.push_back(message.name);
        }
        return out;
    }

    BareScreen* m_screen = nullptr;
};

TEST_F(BannerAndAd, TheBannerStepFollowsTheStoredBannerFlags) {
    struct Case {
        std::optional<bool> scaleY;
        std::optional<bool> bannerAllowed;
        const char* message; // null: nothing is sent
        bool requests;       // a reply selector is registered
    };
    // A true scaleY wins whatever bannerAllowed says. Otherwise only a true bannerAllowed sends a
    // request, and an unset flag counts as false.
    const Case cases[] = {
        {std::nullopt, std::nullopt, nullptr, false}, // first launch after installation
        {false, false, nullptr, false},
        {std::nullopt, true, "loadAdMobBanner", true},
        {false, true, "loadAdMobBanner", true},
        {true, false, "showAd", false},
        {true, true, "showAd", false},
        {true, std::nullopt, "showAd", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scaleY " << (c.scaleY ? *c.scaleY ? "true" : "false" : "-")
                     << ", bannerAllowed "
                     << (c.bannerAllowed ? *c.bannerAllowed ? "true" : "false" : "-"));
        // Each case opens the store on a new empty folder, since a flag left over from the case
        // before would turn an unset one into a stored one.
        settings().close();
        testing_support::TempDir installation;
        ASSERT_TRUE(settings().open(installation.path()));
        if (c.scaleY) {
            settings().setBool("scaleY", *c.scaleY);
        }
        if (c.bannerAllowed) {
            settings().setBool("bannerAllowed", *c.bannerAllowed);
        }
        // The selector list is static and the trace lasts for the whole test, so without clearing
        // both, entries of earlier cases would be counted here.
        NDKHelper::selectorList.clear();
        m_trace.clear();
        // Start values that differ from what showing the banner sets, (0, 0) and 1, so a reset can
        // be told from an untouched screen.
        m_screen->setAnchorPoint({0.5f, 0.5f});
        m_screen->setScaleY(0.8f);

        m_screen->setSceneScale(m_screen);

        const std::vector<JavaMessage> sent = javaMessages();
        if (!c.message) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].name, c.message);
            EXPECT_EQ(sent[0].params, c.requests ? kLoadAdMob : Value());
        }
        if (c.requests) {
            ASSERT_EQ(NDKHelper::selectorList.size(), 1u);
            const NDKCallbackNode& entry = NDKHelper::selectorList.front();
            EXPECT_EQ(entry.getGroup(), "bannerSel");
            EXPECT_EQ(entry.getName(), "returnFromBanner");
            EXPECT_EQ(entry.getTarget(), m_screen);
        } else {
            EXPECT_TRUE(NDKHelper::selectorList.empty());
        }
        // Only showing the banner resets the anchor point and the vertical scale; a request leaves
        // the layout as it was.
        const bool shows = c.message && std::string(c.message) == "showAd";
        EXPECT_EQ(m_screen->getAnchorPoint(),
                  shows ? engine::Vec2(0, 0) : engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(m_screen->getScaleY(), shows ? 1.0f : 0.8f);
    }
}

TEST_F(BannerAndAd, EveryRequestLeavesOneReplySelectorForTheLatestLayer) {
    settings().setBool("bannerAllowed", true);
    addOtherSelector("AdSelectors", m_screen);
    m_screen->setSceneScale(m_screen);
    // The second request replaces the reply entry of the first, and the entry in the other group
    // stays.
    m_screen->setSceneScale(m_screen);
    EXPECT_EQ(selectors(),
              (std::vector<std::string>{"AdSelectors/other", "bannerSel/returnFromBanner"}));

    BareScreen* next = BareScreen::create();
    m_screen->addChild(next);
    // A request from another layer takes the reply over, so the one entry now targets that layer.
    // The messages are not merged: three requests send three.
    next->setSceneScale(next);
    EXPECT_EQ(selectors(),
              (std::vector<std::string>{"AdSelectors/other", "bannerSel/returnFromBanner"}));
    for (const NDKCallbackNode& entry : NDKHelper::selectorList) {
        if (entry.getGroup() == "bannerSel") {
            EXPECT_EQ(entry.getTarget(), next);
        }
    }
    EXPECT_EQ(messageNames(),
              (std::vector<std::string>{"loadAdMobBanner", "loadAdMobBanner", "loadAdMobBanner"}));
}

TEST_F(BannerAndAd, TheBannerReplyIsStoredAndTheNextBannerStepShowsTheBanner) {
    settings().setBool("bannerAllowed", true);
    m_screen->setSceneScale(m_screen);
    // The size arrives as the string "50" and is stored as the integer 50. No tick runs before the
    // checks, so storing it does not wait for the call-back.
    game::test::JavaSide::send(
        R"({"calling_method_name":"returnFromBanner","calling_method_params":{"bundleid":"50"}})");
    EXPECT_EQ(settings().getInteger("adData", 0), 50);
    EXPECT_TRUE(settings().getBool("scaleY", false));

    // Drops the load request from the trace, so that only the message of the second step is
    // compared. With scaleY now true, that step shows the banner.
    m_trace.clear();
    m_screen->setSceneScale(m_screen);
    EXPECT_EQ(messageNames(), std::vector<std::string>{"showAd"});
}

TEST_F(BannerAndAd, ASizelessReplyReachesTheLayerOnlyWhileItLives) {
    settings().setBool("bannerAllowed", true);
    m_screen->setSceneScale(m_screen);
    // Without parameters there is no size to store, so scaleY must stay unset and the banner does
    // not count as loaded.
    const std::string sizeless = R"({"calling_method_name":"returnFromBanner"})";
    game::test::JavaSide::send(sizeless);
    tickFrames(1); // the call-back runs, and does nothing
    EXPECT_FALSE(settings().getBool("scaleY", false));

    // The layer leaves the tree and a tick passes before the same reply is sent again, so this
    // time it finds no living target.
    m_screen->removeFromParent();
    tickFrames(1);
    game::test::JavaSide::send(sizeless);
    tickFrames(1);
    EXPECT_FALSE(settings().getBool("scaleY", false));
}

TEST_F(BannerAndAd, EveryInterstitialRequestClearsItsGroupAndSendsOneMessage) {
    addOtherSelector("AdSelectors", m_screen);
    addOtherSelector("bannerSel", m_screen);
    m_screen->loadInterAd(m_screen, nullptr);
    // The request empties "AdSelectors" and, unlike a banner request, registers no reply entry of
    // its own; the banner group is untouched.
    EXPECT_EQ(selectors(), std::vector<std::string>{"bannerSel/other"});
    // A null layer is accepted and sends the same message, so two calls give two.
    m_screen->loadInterAd(nullptr, nullptr);

    const std::vector<JavaMessage> sent = javaMessages();
    ASSERT_EQ(sent.size(), 2u);
    for (const JavaMessage& message : sent) {
        EXPECT_EQ(message.name, "loadAdMobInterstitial");
        EXPECT_EQ(message.params, kLoadAdMob);
    }
    EXPECT_EQ(game::test::JavaSide::takeMessages().size(), 2u) << "Java got them";
}

} // namespace

/*
 * Drives the mainAd overlay with taps, keys and counted frames, and checks it from outside: the
 * settings flags, the scene touch gate, the animations played, the messages sent and the exit
 * statuses. overlayOver builds the overlay, and freshOverlay does so under a reset director, so
 * that one test can run a table of cases. The animation and message helpers count from the last
 * clear of m_trace, so a test clears it, or subtracts an earlier count, before the step it looks
 * at. Deadlines are pinned by ticking to one frame short, checking, then ticking the last frame.
 */
#include "game/overlays/mainAd.h"
#include "engine/content/Timeline.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Menu.h"
#include "engine/storage/SettingsStore.h"
#include "support/game/ScreenTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using game::test::BareScreen;

// The delay after which the gate reopens once the modal or the dialog has been closed. Tests tick
// 14 frames and expect it closed, then 1 more and expect it open, so a change of the delay by a
// single frame fails them.
constexpr int kSettleFrames = 15; // 0.5 s at 30 frames a second
// Counted from the creation of the overlay, not from the last touch or key.
constexpr int kGateFrames = 120;  // 4 s

// A screen beneath the overlay that notes "isAdShowing" each time a touch begins on it, as the
// main menu's own handler reads it.
class RecordingScreen : public loadAd {
public:
    static RecordingScreen* create() {
        // Until autorelease is called nobody else knows the object, so a failed init has to delete
        // it here. Afterwards the caller gives it to a parent or a scene to keep it.
        auto* screen = new RecordingScreen();
        if (!screen->init()) {
            delete screen;
            return nullptr;
        }
        screen->autorelease();
        return screen;
    }
    bool init() override {
        // Calls Layer's init directly and passes over loadAd's, so the recorder is a bare layer
        // with nothing on it but the listener below.
        if (!Layer::init()) {
            return false;
        }
        m_listener = engine::EventListenerTouchOneByOne::create();
        m_listener->setSwallowTouches(true);
        m_listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            // Read at the moment of the touch, not later: a true here proves that the flag was
            // written before the touch came down to this screen.
            seen.push_back(engine::SettingsStore::instance().getBool("isAdShowing", false));
            // Declines the touch, so the recorder notes the flag and takes no further part in the
            // gesture.
            return false;
        };
        // Bound to this node's place in the scene graph, so an overlay drawn above it hears the
        // same touch first. The order under test depends on that.
        engine::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
            m_listener.get(), this);
        return true;
    }

    // One entry for each touch begun, in order, so its length also tells how many touches got
    // through the overlay.
    std::vector<bool> seen;

private:
    RecordingScreen() = default;
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_listener;
};

class MainAd : public game::test::ScreenTest {
protected:
    // The overlay over a shown screen, made as the main menu makes it: created with "isOnMain"
    // as the previous visits left it, then "isAdShowing" false and "isOnMain" true written, then
    // added at z-order 30.
    mainAd* overlayOver(loadAd* host, bool menuSeenBefore = true, engine::Menu* menu = nullptr) {
        show(host);
        // With false nothing is written, and the store keeps what it had. The flag is therefore
        // unset only if no earlier overlay of the same test was made this way.
        if (menuSeenBefore) {
            settings().setBool("isOnMain", true);
        }
        // Has to come before the two writes below. The first-visit case expects the overlay to go
        // by "isOnMain" as it was at this point, and written any earlier the flag would be true on
        // every visit.
        mainAd* overlay = mainAd::createmainAd(menu, host);
        EXPECT_NE(overlay, nullptr);
        settings().setBool("isAdShowing", false);
        settings().setBool("isOnMain", true);
        host->addChild(overlay, 30);
        // A borrowed pointer: the host owns the overlay. node() looks its paths up from here, so a
        // test that makes the overlay by another way sets this itself first.
        m_overlay = overlay;
        return overlay;
    }
    mainAd* freshOverlay(bool menuSeenBefore = true) {
        freshDirector();
        return overlayOver(BareScreen::create(), menuSeenBefore);
    }
    // For a case of a table after another: the director as a test starts with it, its scene,
    // listeners and actions gone, on the same view. The store keeps what earlier cases wrote.
    static void freshDirector() {
        // Before the first case no scene runs yet, and the director is used as the fixture left
        // it. Later cases reset it, and then the main thread and the device have to be set up
        // again before a new scene is shown.
        if (director().getRunningScene()) {
            director().reset();
            director().claimMainThread();
            prepareDevice();
        }
    }

    [[nodiscard]] engine::Node* node(std::string_view path) const {
        engine::Node* found = nodeAt(m_overlay, path);
        // GoogleTest's ASSERT macros need a function that returns void, so a missing node is
        // reported with its path and null still goes back to the caller.
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
    [[nodiscard]] engine::Node* privacyButton() const { return node("mainAd/privacyBtn"); }

    // Counts since m_trace was last cleared, as the two animation lists below do.
    [[nodiscard]] size_t hideAds() const { return messagesNamed("hideAd"); }
    [[nodiscard]] std::vector<std::string> policyAnimations() const {
        return animationsPlayed("mainAd.csb");
    }
    [[nodiscard]] std::vector<std::string> dialogAnimations() const {
        return animationsPlayed("exitMenu.csb");
    }
    // The gate is static state of Animations, not of the overlay, so a test can close it behind
    // the overlay's back with disableSceneTouch.
    static bool gateOpen() { return Animations::isSceneTouchEnable(); }
    static bool adShowing() { return settings().getBool("isAdShowing", false); }

    // Back (the dialog comes in), then back again once it is in (the one-time turn for the
    // modal), then the 0.5 s after it: the dialog is open and the gate open again.
    void openDialogAndTakeTheTurn() {
        key(engine::KeyCode::KEY_BACK);
        tickFrames(kSettleFrames);
        key(engine::KeyCode::KEY_BACK);
        tickFrames(kSettleFrames);
        ASSERT_TRUE(gateOpen());
        // Still a single "exitIn": the second back key went to the modal and did not take the
        // dialog out. The list is compared whole, so the trace must hold no earlier dialog
        // animation when this helper is called. A failed ASSERT leaves this helper but not the
        // test that called it.
        ASSERT_EQ(dialogAnimations(), std::vector<std::string>{"exitIn"});
    }

    // Touches on a grid over the whole screen, edges included.
    static void sweepTheScreen() {
        // Both steps are whole numbers, which a float holds exactly, so the loops do reach 960 and
        // 640: 97 columns by 65 rows, 6305 touches.
        for (float x = 0; x <= 960; x += 10) {
            for (float y = 0; y <= 640; y += 10) {
                touchDownAt({x, y});
                touchUpAt({x, y});
            }
        }
    }

    mainAd* m_overlay = nullptr;
};

TEST_F(MainAd, CreationLaysOutTheOverlayClosedWithThePromotionsHidden) {
    // The gate and the flag are both set the wrong way round first, so the checks below fail
    // unless creation itself puts them right.
    Animations::disableSceneTouch();
    settings().setBool("isAdShowing", true);
    mainAd* overlay = mainAd::create(nullptr, BareScreen::create());
    ASSERT_NE(overlay, nullptr);
    // The overlay is made without overlayOver here, so node() has to be told where to look.
    m_overlay = overlay;

    EXPECT_EQ(logCount("my mainAd Call 0"), 1u);
    EXPECT_FALSE(adShowing());
    EXPECT_TRUE(gateOpen());
    EXPECT_TRUE(privacyButton()->isVisible());
    EXPECT_EQ(node("mainAd/modal/link")->getPosition(), engine::Vec2(366, 130))
        << "6 to the right of its place in the editor file";
    for (const char* slot : {"mainAd/ad", "mainAd/newImg"}) {
        SCOPED_TRACE(slot);
        // Hidden and fully transparent are checked apart, since a later fade-in has to start from
        // both.
        EXPECT_FALSE(node(slot)->isVisible());
        EXPECT_EQ(node(slot)->getOpacity(), 0);
    }
    for (const char* root : {"mainAd", "exitMenu"}) {
        SCOPED_TRACE(root);
        EXPECT_EQ(node(root)->getPosition(), engine::Vec2(480, 320));
        EXPECT_EQ(node(root)->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(node(root)->getGlobalZOrder(), 20);
    }

    // Exactly one listener, because with a second one a single back press would be handled twice
    // and use up the one-time turn at once.
    size_t keyboardListeners = 0;
    for (engine::EventListener* listener : director().getEventDispatcher().getListeners()) {
        if (listener->getType() == engine::EventListener::Type::Keyboard) {
            ++keyboardListeners;
            EXPECT_EQ(listener->getFixedPriority(), 3);
        }
    }
    EXPECT_EQ(keyboardListeners, 1u);
}

// Host and overlay both listen for touches. The tap must reach the overlay's button first, which
// raises "isAdShowing", and then go on to the host, which reads it.
TEST_F(MainAd, ThePrivacyButtonMarksTheModalOpenBeforeTheScreenBeneathSeesTheTouch) {
    RecordingScreen* menu = RecordingScreen::create();
    overlayOver(menu);

    tap(privacyButton());

    // One entry says the touch was passed on once; its value says the flag was already up. An
    // overlay that swallowed the touch would leave the list empty.
    EXPECT_EQ(menu->seen, std::vector<bool>{true});
    EXPECT_FALSE(privacyButton()->isVisible());
    EXPECT_TRUE(node("mainAd/modal/link")->isVisible());
    EXPECT_EQ(policyAnimations(), std::vector<std::string>{"policyInComing"});
    EXPECT_FALSE(gateOpen());
}

// Runs the whole round for both closing buttons: open, wait for the gate, close, wait again. The
// gate and the flag are checked on the frame before and on the frame of the deadline.
TEST_F(MainAd, TheModalOpensAndClosesByTouchAndTheButtonStaysHidden) {
    for (const char* closer : {"mainAd/modal/cross", "mainAd/modal/btnOk"}) {
        SCOPED_TRACE(closer);
        freshOverlay();
        m_trace.clear();

        tap(privacyButton());
        tickFrames(kSettleFrames - 1);
        EXPECT_FALSE(gateOpen());
        tickFrames(1);
        // The closer is tapped only once the gate is open again; an ASSERT, as the rest of the
        // case means nothing otherwise.
        ASSERT_TRUE(gateOpen());

        tap(node(closer));
        EXPECT_EQ(policyAnimations(),
                  (std::vector<std::string>{"policyInComing", "policyOutGoing"}));
        EXPECT_FALSE(privacyButton()->isVisible());
        EXPECT_FALSE(node("mainAd/modal/link")->isVisible());
        tickFrames(kSettleFrames - 1);
        EXPECT_FALSE(gateOpen());
        // The flag stays up while the modal goes out and falls on the same frame as the gate
        // opens, so the menu beneath goes on seeing an ad for that half second.
        EXPECT_TRUE(adShowing());
        tickFrames(1);
        EXPECT_TRUE(gateOpen());
        EXPECT_FALSE(adShowing());

        // Gone for good: where it was, a touch opens nothing.
        tap(privacyButton());
        // Still the two animations from before: the hidden button still has a place to tap, but
        // the tap started nothing.
        EXPECT_EQ(policyAnimations().size(), 2u);
        EXPECT_FALSE(adShowing());
        EXPECT_TRUE(dialogAnimations().empty());
    }
}

// Follows four presses of one key: the dialog comes in, the modal's one-time turn is spent, the
// dialog goes out, and it comes in again. After the turn is spent the key simply switches the
// dialog between in and out.
TEST_F(MainAd, BackBringsTheDialogInThenClosesTheModalOnceThenTakesTheDialogOut) {
    for (const engine::KeyCode key : {engine::KeyCode::KEY_BACK, engine::KeyCode::KEY_BACKSPACE}) {
        SCOPED_TRACE(engine::keyName(key));
        freshOverlay();
        m_trace.clear();

        // The loop variable hides the inherited key(), hence the qualified call.
        GameTest::key(key);
        EXPECT_EQ(dialogAnimations(), std::vector<std::string>{"exitIn"});
        EXPECT_FALSE(privacyButton()->isVisible());
        EXPECT_FALSE(gateOpen());
        EXPECT_EQ(hideAds(), 1u);
        // One frame past the usual delay, to show that the gate is not merely late: opening the
        // dialog sets no timer that would reopen it here.
        tickFrames(kSettleFrames + 1);
        EXPECT_FALSE(gateOpen()) << "the dialog holds the gate closed";

        GameTest::key(key); // the one-time turn: the modal goes out, the dialog stays
        EXPECT_EQ(dialogAnimations(), std::vector<std::string>{"exitIn"});
        // One from the first press, which sends the modal out along with bringing the dialog in,
        // and one from this press.
        EXPECT_EQ(policyAnimations(),
                  (std::vector<std::string>{"policyOutGoing", "policyOutGoing"}));
        tickFrames(kSettleFrames - 1);
        EXPECT_FALSE(gateOpen());
        tickFrames(1);
        EXPECT_TRUE(gateOpen());
        EXPECT_FALSE(adShowing());

        GameTest::key(key);
        EXPECT_EQ(dialogAnimations(), (std::vector<std::string>{"exitIn", "exitOut"}));
        // One for the dialog coming in and one for it going out; the press in between added none.
        EXPECT_EQ(hideAds(), 2u);
        EXPECT_FALSE(privacyButton()->isVisible());

        GameTest::key(key); // and in again
        EXPECT_EQ(dialogAnimations(), (std::vector<std::string>{"exitIn", "exitOut", "exitIn"}));
    }
}

// The one-time turn belongs to the back key, not to the state of the modal. Closing the modal by
// touch does not use it up, so the first press afterwards still goes to the modal and the second
// brings the dialog.
TEST_F(MainAd, AfterTheModalClosedByTouchTheBackKeySpendsItsTurnBeforeTheDialog) {
    freshOverlay();
    tap(privacyButton());
    tickFrames(kSettleFrames);
    tap(node("mainAd/modal/cross"));
    tickFrames(kSettleFrames);
    m_trace.clear();

    key(engine::KeyCode::KEY_BACK); // the turn is spent, though the modal is already out
    EXPECT_TRUE(dialogAnimations().empty());
    EXPECT_EQ(policyAnimations(), std::vector<std::string>{"policyOutGoing"});
    tickFrames(kSettleFrames);
    key(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(dialogAnimations(), std::vector<std::string>{"exitIn"});
}

TEST_F(MainAd, ClosingTheDialogByBackSendsHideAdOnlyOnceTheMenuHasBeenSeenButNoAlwaysDoes) {
    const struct {
        const char* name;
        bool menuSeenBefore;
        bool byNo;
        size_t hideAdsOnClose;
    } cases[] = {
        {"first visit, back", false, false, 0},
        {"later visit, back", true, false, 1},
        {"first visit, no", false, true, 1},
        {"later visit, no", true, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshOverlay(c.menuSeenBefore);
        // The flag is true by now even on a first visit. An overlay that read it when closing
        // would send the message, so the count of 0 shows that the value from its creation is
        // used.
        ASSERT_TRUE(settings().getBool("isOnMain", false)) << "written by the menu meanwhile";
        openDialogAndTakeTheTurn();
        // Bringing the dialog in has already sent at least one message, so the close is measured
        // as a difference.
        const size_t before = hideAds();
        EXPECT_GE(before, 1u) << "bringing the dialog in always hides the banner";

        if (c.byNo) {
            tap(node("exitMenu/bg/no"));
        } else {
            key(engine::KeyCode::KEY_BACK);
        }
        EXPECT_EQ(hideAds() - before, c.hideAdsOnClose);
        EXPECT_EQ(dialogAnimations().back(), "exitOut");
        // openDialogAndTakeTheTurn compares the whole list of dialog animations, so the next case
        // must start with an empty one.
        m_trace.clear();
    }
}

// Here "no" is touched without the modal's turn being taken first, so the gate is still held
// closed by the dialog and its buttons have to answer all the same.
TEST_F(MainAd, NoClosesTheDialogAndReopensTheGateHalfASecondLater) {
    freshOverlay();
    key(engine::KeyCode::KEY_BACK);
    tickFrames(kSettleFrames);
    ASSERT_FALSE(gateOpen());

    tap(node("exitMenu/bg/no"));
    EXPECT_EQ(dialogAnimations(), (std::vector<std::string>{"exitIn", "exitOut"}));
    tickFrames(kSettleFrames - 1);
    EXPECT_FALSE(gateOpen());
    tickFrames(1);
    EXPECT_TRUE(gateOpen());
    // Closing by "no" must not count as leaving the game.
    EXPECT_TRUE(m_exitStatuses.empty());
}

TEST_F(MainAd, OtherKeysDoNothing) {
    freshOverlay();
    m_trace.clear();
    for (const engine::KeyCode key :
         {engine::KeyCode::KEY_ENTER, engine::KeyCode::KEY_SPACE, engine::KeyCode::KEY_MENU,
          engine::KeyCode::KEY_TAB, engine::KeyCode::KEY_UP_ARROW, engine::KeyCode::KEY_A,
          engine::KeyCode::KEY_0}) {
        SCOPED_TRACE(engine::keyName(key));
        GameTest::key(key);
        // Gives a reaction put off to the next frame the chance to show before the checks.
        tickFrames(1);
        EXPECT_TRUE(dialogAnimations().empty());
        EXPECT_TRUE(policyAnimations().empty());
        EXPECT_EQ(hideAds(), 0u);
        EXPECT_TRUE(gateOpen());
        EXPECT_TRUE(privacyButton()->isVisible());
    }
    key(engine::KeyCode::KEY_BACK); // still the first back key
    EXPECT_EQ(dialogAnimations(), std::vector<std::string>{"exitIn"});
}

// How the dialog stands when "yes" is touched: in, or on its way out (taken out by "no" or the
// back key in this frame or a few frames before, "yes" still on screen).
struct YesCase {
    // Used as the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from the other rows.
    const char* name;
    enum class Out { None, ByNo, ByBack } out;
    // Frames between taking the dialog out and touching "yes": 0 is the same frame, 5 is a sixth
    // of a second into the way out.
    int framesOn;
    bool ends;
};

std::string yesCaseName(const ::testing::TestParamInfo<YesCase>& param) {
    return param.param.name;
}
// GoogleTest finds this by its name and signature when it prints a parameter; without it a failure
// would show the bytes of the struct.
void PrintTo(const YesCase& c, std::ostream* out) {
    *out << c.name;
}

// Each case that ends the game ends the director, so each runs as a test of its own.
class MainAdYes : public MainAd, public ::testing::WithParamInterface<YesCase> {};

// "yes" must count only while the dialog is in. In the other cases the button is still visible on
// its way out, and a touch on it must neither record a status nor end the director.
TEST_P(MainAdYes, EndsTheGameWithStatusZeroOnlyWhileTheDialogIsIn) {
    const YesCase& c = GetParam();
    freshOverlay();
    openDialogAndTakeTheTurn();
    if (c.out == YesCase::Out::ByNo) {
        tap(node("exitMenu/bg/no"));
    } else if (c.out == YesCase::Out::ByBack) {
        key(engine::KeyCode::KEY_BACK);
    }
    tickFrames(c.framesOn);
    ASSERT_TRUE(m_exitStatuses.empty());
    const engine::Vec2 yes = centreOf(node("exitMenu/bg/yes"));
    // Without this the refusals could pass for the wrong reason, by the tap landing off the
    // screen.
    ASSERT_TRUE(yes.y > 0 && yes.y < 640) << "on screen";

    tap(node("exitMenu/bg/yes"));
    EXPECT_EQ(m_exitStatuses, c.ends ? std::vector<int>{0} : std::vector<int>{});
    EXPECT_EQ(director().hasEnded(), c.ends);
}

INSTANTIATE_TEST_SUITE_P(
    DialogStates, MainAdYes,
    ::testing::Values(YesCase{"Open", YesCase::Out::None, 0, true},
                      YesCase{"ClosedByNoThisFrame", YesCase::Out::ByNo, 0, false},
                      YesCase{"ClosedByBackThisFrame", YesCase::Out::ByBack, 0, false},
                      YesCase{"ClosedByNoFiveFramesAgo", YesCase::Out::ByNo, 5, false},
                      YesCase{"ClosedByBackFiveFramesAgo", YesCase::Out::ByBack, 5, false}),
    yesCaseName);

TEST_F(MainAd, NoTouchAnywhereReachesYesOrNoWhileTheDialogIsAway) {
    const struct {
        const char* name;
        // Run after freshOverlay, so it acts on the overlay of its own case.
        std::function<void()> before;
    } cases[] = {
        {"fresh overlay", [] {}},
        {"after the dialog went out",
         [this] {
             openDialogAndTakeTheTurn();
             key(engine::KeyCode::KEY_BACK);
             tickFrames(kSettleFrames);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshOverlay();
        c.before();
        // The second case has sent messages and played animations on its way here; cleared, the
        // checks below speak of the sweep alone.
        m_trace.clear();
        m_exitStatuses.clear();
        // With the gate closed every touch goes straight to the dialog's buttons.
        Animations::disableSceneTouch();

        sweepTheScreen();
        EXPECT_TRUE(m_exitStatuses.empty());
        EXPECT_FALSE(director().hasEnded());
        EXPECT_EQ(hideAds(), 0u);
        EXPECT_TRUE(dialogAnimations().empty());
        EXPECT_EQ(logCount("inside exit touch"), 97u * 65u) << "every touch was tested";
    }
}

// The tap's own half-second timer has run out when the gate is closed by hand at frame 15, so what
// opens it later can only be the timer from creation. The frames add up as 15 + 104 + 1 = 120.
TEST_F(MainAd, TheGateReopensFourSecondsAfterCreationWhateverHappened) {
    freshOverlay();
    tap(privacyButton()); // closes the gate and reopens it 0.5 s later
    tickFrames(kSettleFrames);
    Animations::disableSceneTouch();

    tickFrames(kGateFrames - kSettleFrames - 1);
    EXPECT_FALSE(gateOpen());
    tickFrames(1);
    EXPECT_TRUE(gateOpen());
}

// The menu passed at creation is switched off by the first back key and on again by the timer that
// "no" starts, 15 frames later and not a frame before.
TEST_F(MainAd, AMenuGivenIsHeldOffWhileTheDialogOpensAndReleasedHalfASecondAfterItCloses) {
    engine::Menu* menu = engine::Menu::create();
    BareScreen* host = BareScreen::create();
    host->addChild(menu);
    overlayOver(host, true, menu);

    key(engine::KeyCode::KEY_BACK);
    EXPECT_FALSE(menu->isEnabled());
    tickFrames(kSettleFrames);
    tap(node("exitMenu/bg/no"));
    tickFrames(kSettleFrames - 1);
    EXPECT_FALSE(menu->isEnabled());
    tickFrames(1);
    EXPECT_TRUE(menu->isEnabled());
}

// The overlay has to cope with the menu being destroyed between switching it off and the timers
// that would switch it on again. Two such timers run after the menu has gone: one from the modal's
// turn and one from "no".
TEST_F(MainAd, AMenuThatGoesWhileTheDialogIsUpIsLeftAlone) {
    engine::Menu* menu = engine::Menu::create();
    BareScreen* host = BareScreen::create();
    host->addChild(menu);
    overlayOver(host, true, menu);
    engine::WeakPtr<engine::Menu> weakMenu(menu);

    key(engine::KeyCode::KEY_BACK);
    tickFrames(1);
    menu->removeFromParent();
    // Proves that the overlay does not keep the menu alive, without which the timers below would
    // have a live menu to work on.
    ASSERT_TRUE(weakMenu.expired());
    key(engine::KeyCode::KEY_BACK); // the modal's turn: it releases the menu 0.5 s later
    tickFrames(kSettleFrames);
    EXPECT_TRUE(gateOpen());
    tap(node("exitMenu/bg/no"));
    tickFrames(kSettleFrames);
    EXPECT_TRUE(gateOpen());
}

// A back key after the overlay has been destroyed must find no listener that still points to it.
// The second case also has the overlay leave when its listener was taken away beforehand.
TEST_F(MainAd, TheBackKeyNeverReachesAnOverlayThatHasGone) {
    const struct {
        const char* name;
        bool listenersRemovedFirst; // as the main menu does before it leaves
    } cases[] = {{"overlay removed", false}, {"all listeners removed, then the overlay", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshDirector();
        BareScreen* host = BareScreen::create();
        show(host);
        // Held weakly, so that the test does not itself keep the overlay alive. m_overlay is not
        // set here, so node() is of no use in this test.
        engine::WeakPtr<mainAd> overlay(mainAd::createmainAd(nullptr, host));
        host->addChild(overlay.get(), 30);
        tickFrames(1);
        if (c.listenersRemovedFirst) {
            director().getEventDispatcher().removeAllEventListeners();
        }
        overlay.get()->removeFromParent();
        tickFrames(1);
        // The overlay must really be destroyed, not just out of the tree, for the key press below
        // to prove something.
        ASSERT_TRUE(overlay.expired());
        m_trace.clear();

        key(engine::KeyCode::KEY_BACK);
        tickFrames(kSettleFrames);
        EXPECT_TRUE(dialogAnimations().empty());
        EXPECT_EQ(hideAds(), 0u);
        for (engine::EventListener* listener : director().getEventDispatcher().getListeners()) {
            EXPECT_NE(listener->getType(), engine::EventListener::Type::Keyboard);
        }
    }
}

} // namespace

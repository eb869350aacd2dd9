/*
 * Plays back-key presses and touches on the exit dialog frame by frame and checks the two stored
 * flags, the animations started and whether the application ends. Pressing back sets the input
 * flag at once and starts the way in; the open flag follows 15 frames later, and on closing both
 * flags are cleared 15 frames after the way out starts. The flags live in the settings store, not
 * in the overlay, which reads them when it is made. Tests tick to one frame before a change, then
 * over it, to pin the exact frame.
 */
#include "game/overlays/exitMenu.h"
#include "engine/content/Timeline.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Menu.h"
#include "engine/storage/SettingsStore.h"
#include "support/game/ScreenTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using engine::KeyCode;
using game::test::BareScreen;

constexpr int kSettleFrames = 15; // 0.5 s

// The stored dialog state: "statusExit", "touchStateParentScene".
struct DialogState {
    bool open;
    bool ownsInput;
    bool operator==(const DialogState&) const = default;
};
// Lets the test framework print a failed comparison, and name the round in SCOPED_TRACE, in terms
// of the stored keys.
std::ostream& operator<<(std::ostream& out, const DialogState& s) {
    return out << "{statusExit " << s.open << ", touchStateParentScene " << s.ownsInput << "}";
}
// A dialog goes from closed to opening to open, and on the way out the state stays open until the
// timer ends. Open without owning the input exists just between two writes, when the back key
// closes the dialog.
constexpr DialogState kClosed{false, false};
constexpr DialogState kOpening{false, true};
constexpr DialogState kOpen{true, true};

// A gameplay scene's setup: the overlay made on entry, over the scene, with the launch values of
// the stored dialog state.
class ExitOverlay : public game::test::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // Written before the overlay is made: if either flag were still true at that moment, the
        // overlay would start with its dialog shown.
        settings().setBool("statusExit", false);
        settings().setBool("touchStateParentScene", false);
        m_scene = BareScreen::create();
        show(m_scene);
        m_overlay = exitMenu::createExitMenu(nullptr, m_scene);
        ASSERT_NE(m_overlay, nullptr);
        m_overlay->setGlobalZOrder(10);
        m_scene->addChild(m_overlay, 30);

        // The scene beneath counts the touches that reach it.
        auto* beneath = engine::EventListenerTouchOneByOne::create();
        beneath->setSwallowTouches(true);
        // Returning false counts the touch without claiming it, so nothing is swallowed here and
        // other listeners can still get the touch.
        beneath->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++m_touchesBeneath;
            return false;
        };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(beneath, m_scene);
        // Setup leaves trace entries of its own, such as the two writes above; the counts in the
        // tests start from here.
        m_trace.clear();
    }

    static DialogState state() {
        return {settings().getBool("statusExit", false),
                settings().getBool("touchStateParentScene", false)};
    }
    [[nodiscard]] engine::Node* button(const char* name) const {
        return nodeAt(m_overlay, std::string("exitMenu/bg/") + name);
    }
    // Back key, then the 0.5 s until the dialog counts as open; its animation is over by then.
    void open() {
        key(KeyCode::KEY_BACK);
        tickFrames(kSettleFrames);
        ASSERT_EQ(state(), kOpen);
    }
    // The stored writes of the dialog state, in order, as "key=value".
    [[nodiscard]] std::vector<std::string> stateWrites() const {
        // A write is listed even if it repeats the stored value; tests that expect true twice, or
        // false while already closed, depend on that.
        std::vector<std::string> out;
        for (const engine::TraceEvent& event : m_trace.ofKind("store")) {
            const std::string& key = event.field("key").asString();
            if (key == "statusExit" || key == "touchStateParentScene") {
                out.push_back(key + "=" + (event.field("value").asBool() ? "true" : "false"));
            }
        }
        return out;
    }

    // Neither pointer owns its node: the running scene graph keeps them alive. A test that swaps
    // the overlay must update m_overlay, because button() searches from it.
    BareScreen* m_scene = nullptr;
    exitMenu* m_overlay = nullptr;
    int m_touchesBeneath = 0;
};

TEST_F(ExitOverlay, IsMadeClosedAndListensToKeysAtPriorityThree) {
    engine::Node* root = nodeAt(m_overlay, "exitMenu");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getPosition(), engine::Vec2(480, 320));
    EXPECT_EQ(root->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(root->getGlobalZOrder(), 20.0f);
    EXPECT_EQ(root->getLocalZOrder(), 0);
    ASSERT_NE(button("yes"), nullptr);
    ASSERT_NE(button("no"), nullptr);
    EXPECT_GT(centreOf(button("yes")).y, 640.0f) << "frame 0 is the closed pose, off screen";

    int keyboards = 0;
    for (engine::EventListener* listener : director().getEventDispatcher().getListeners()) {
        if (listener->getType() == engine::EventListener::Type::Keyboard) {
            ++keyboards;
            EXPECT_EQ(listener->getFixedPriority(), 3);
        }
    }
    EXPECT_EQ(keyboards, 1);

    // Made after the listeners are counted, so that its own do not add to the count. The trace was
    // cleared in SetUp, so the one log line belongs to this call.
    exitMenu::create(nullptr, m_scene);
    EXPECT_EQ(logCount("calling exit menu "), 1u);
}

TEST_F(ExitOverlay, BackOpensTheDialogAndBackAgainClosesIt) {
    key(KeyCode::KEY_BACK);
    EXPECT_EQ(state(), kOpening);
    EXPECT_EQ(animationsPlayed("exitMenu.csb"), std::vector<std::string>{"exitIn"});
    tickFrames(kSettleFrames - 1);
    EXPECT_EQ(state(), kOpening);
    tickFrames(1);
    EXPECT_EQ(state(), kOpen);
    EXPECT_LT(centreOf(button("yes")).y, 640.0f) << "the dialog is in";

    tickFrames(10);
    key(KeyCode::KEY_BACK);
    EXPECT_EQ(animationsPlayed("exitMenu.csb"), (std::vector<std::string>{"exitIn", "exitOut"}));
    tickFrames(kSettleFrames - 1);
    EXPECT_EQ(state(), kOpen) << "closing";
    tickFrames(1);
    EXPECT_EQ(state(), kClosed);
    // The first two writes open the dialog and the other three close it. Back repeats
    // touchStateParentScene=true on the way out, and at the end that flag is cleared before
    // statusExit, the reverse of the order "no" uses.
    EXPECT_EQ(stateWrites(),
              (std::vector<std::string>{"touchStateParentScene=true", "statusExit=true",
                                        "touchStateParentScene=true", "touchStateParentScene=false",
                                        "statusExit=false"}));
    EXPECT_GT(centreOf(button("no")).y, 640.0f) << "the dialog is out";
}

TEST_F(ExitOverlay, BackAgainWhileOpeningReplaysTheWayIn) {
    key(KeyCode::KEY_BACK);
    tickFrames(5);
    key(KeyCode::KEY_BACK);
    EXPECT_EQ(animationsPlayed("exitMenu.csb"), (std::vector<std::string>{"exitIn", "exitIn"}));
    // 5 frames passed before the second press, 9 more make 14, and the next is the 15th since the
    // first press. A timer restarted by the second press would not open the dialog until the 20th;
    // the last 5 ticks reach that frame and show that it changes nothing.
    tickFrames(kSettleFrames - 6);
    EXPECT_EQ(state(), kOpening);
    tickFrames(1);
    EXPECT_EQ(state(), kOpen) << "the first press's timer";
    tickFrames(5);
    EXPECT_EQ(state(), kOpen);
}

TEST_F(ExitOverlay, BackspaceActsAsBackAndOtherKeysOnlyLog) {
    struct Case {
        KeyCode key;
        bool acts;
    };
    for (const Case& c : {Case{KeyCode::KEY_BACKSPACE, true}, Case{KeyCode::KEY_ENTER, false},
                          Case{KeyCode::KEY_MENU, false}, Case{KeyCode::KEY_A, false},
                          Case{KeyCode::KEY_0, false}}) {
        SCOPED_TRACE(engine::keyName(c.key));
        m_trace.clear();
        key(c.key);
        tickFrames(kSettleFrames);
        // logCount matches the whole text: an acting key also logs the longer "pressed exitmenu
        // before if ", yet the shorter text still counts once.
        EXPECT_EQ(logCount("pressed exitmenu "), 1u);
        EXPECT_EQ(logCount("pressed exitmenu before if "), c.acts ? 1u : 0u);
        EXPECT_EQ(state(), c.acts ? kOpen : kClosed);
        EXPECT_EQ(animationsPlayed("exitMenu.csb").size(), c.acts ? 1u : 0u);
        // Closed again by the same key, so the next one starts from the closed state.
        if (c.acts) {
            key(c.key);
            tickFrames(kSettleFrames);
            ASSERT_EQ(state(), kClosed);
        }
    }
}

TEST_F(ExitOverlay, NoClosesAnOpenDialogAndTheTouchReachesTheSceneBeneath) {
    open();
    m_trace.clear();
    tap(button("no"));
    EXPECT_EQ(m_touchesBeneath, 1) << "never claimed";
    EXPECT_EQ(animationsPlayed("exitMenu.csb"), std::vector<std::string>{"exitOut"});
    tickFrames(kSettleFrames - 1);
    EXPECT_EQ(state(), kOpen);
    tickFrames(1);
    EXPECT_EQ(state(), kClosed);
    EXPECT_EQ(stateWrites(),
              (std::vector<std::string>{"statusExit=false", "touchStateParentScene=false"}));
}

TEST_F(ExitOverlay, NoEnablesAMenuPassedAtCreation) {
    engine::Menu* menu = engine::Menu::create();
    menu->setEnabled(false);
    m_scene->addChild(menu);
    // The fixture's overlay was made without a menu. It goes first, so that the back key and the
    // tap meet the new overlay alone.
    m_overlay->removeFromParent();
    exitMenu* overlay = exitMenu::createExitMenu(menu, m_scene);
    m_scene->addChild(overlay, 30);
    m_overlay = overlay;
    open();
    tap(button("no"));
    EXPECT_TRUE(menu->isEnabled());
}

TEST_F(ExitOverlay, NoWhileClosedStillPlaysTheWayOutAndClearsTheState) {
    tap(button("no")); // off screen while closed: only a touch from outside the view lands there
    EXPECT_EQ(animationsPlayed("exitMenu.csb"), std::vector<std::string>{"exitOut"});
    tickFrames(kSettleFrames);
    EXPECT_EQ(stateWrites(),
              (std::vector<std::string>{"statusExit=false", "touchStateParentScene=false"}));
    EXPECT_EQ(state(), kClosed);
}

TEST_F(ExitOverlay, YesEndsTheApplicationOnlyOnceTheDialogIsOpen) {
    bool directorEndedFirst = false;
    // Takes the place of ending the process, so the test can go on, and notes at the moment of
    // exit whether the director had already ended.
    engine::ScopedProcessEndHandler exit([this, &directorEndedFirst](int status) {
        directorEndedFirst = director().hasEnded();
        m_exitStatuses.push_back(status);
    });

    tap(button("yes"));
    EXPECT_TRUE(m_exitStatuses.empty()) << "closed";

    key(KeyCode::KEY_BACK);
    tickFrames(kSettleFrames - 1);
    ASSERT_EQ(state(), kOpening);
    tap(button("yes")); // the dialog is in place, but not yet open
    EXPECT_TRUE(m_exitStatuses.empty()) << "within 0.5 s of the back key";
    EXPECT_FALSE(director().hasEnded());
    // Both refused taps went through to the scene, one while the dialog was closed and one while
    // it was opening.
    EXPECT_EQ(m_touchesBeneath, 2);

    tickFrames(1);
    tap(button("yes"));
    EXPECT_EQ(m_exitStatuses, std::vector<int>{0});
    EXPECT_TRUE(directorEndedFirst);
    EXPECT_EQ(m_trace.count("exit"), 1u);
}

// From the moment "exitOut" starts the player has chosen to stay: "yes" does nothing, though
// "statusExit" still says open for 0.5 s and "yes" slides out across the screen (a touch on
// the scene beneath can meet it there).
TEST_F(ExitOverlay, YesDoesNothingOnceTheDialogStartsGoingOut) {
    struct Case {
        const char* name;
        bool byNo;
        int framesOn;
    };
    for (const Case& c :
         {Case{"back, the same frame", false, 0}, Case{"back, 5 frames on", false, 5},
          Case{"no, the same frame", true, 0}, Case{"no, 5 frames on", true, 5}}) {
        SCOPED_TRACE(c.name);
        open();
        if (c.byNo) {
            tap(button("no"));
        } else {
            key(KeyCode::KEY_BACK);
        }
        // Zero frames keeps the test in the very frame of the press, before the way out has had a
        // tick.
        tickFrames(c.framesOn);
        ASSERT_EQ(state(), kOpen) << "the stored state has not caught up yet";
        const engine::Vec2 yes = centreOf(button("yes"));
        // The tap must land on a visible button, or its having no effect would prove nothing.
        ASSERT_TRUE(yes.y > 0 && yes.y < 640) << "on its way out, still on screen";

        tap(button("yes"));
        EXPECT_TRUE(m_exitStatuses.empty());
        EXPECT_FALSE(director().hasEnded());
        // Ticks what is left of the 15, such as 10 after 5, so the timer ends and the next open()
        // starts from closed.
        tickFrames(kSettleFrames - c.framesOn);
        EXPECT_EQ(state(), kClosed);
    }
}

// The stored state outlives the scene: an overlay made while it says the dialog is up (a scene
// built while the dialog was opening, open or closing) shows the dialog in, never the closed
// frame 0, so that what holds off the scene's touches is on screen, and the back key takes it
// out the usual way.
TEST_F(ExitOverlay, AnOverlayMadeWhileTheStoredStateSaysUpShowsTheDialogIn) {
    // kClosed is the counter-check: an overlay made in that state must keep both buttons off
    // screen.
    for (const DialogState stored : {kOpening, kOpen, kClosed}) {
        SCOPED_TRACE(::testing::PrintToString(stored));
        settings().setBool("statusExit", stored.open);
        settings().setBool("touchStateParentScene", stored.ownsInput);
        m_overlay->removeFromParent();
        m_overlay = exitMenu::createExitMenu(nullptr, m_scene);
        m_scene->addChild(m_overlay, 30);
        tickFrames(1);

        const bool up = stored != kClosed;
        EXPECT_EQ(m_overlay->isDialogShown(), up);
        for (const char* name : {"yes", "no"}) {
            const engine::Vec2 centre = centreOf(button(name));
            EXPECT_EQ(centre.y > 0 && centre.y < 640, up) << name << " at " << centre.y;
        }
        if (up) {
            EXPECT_EQ(centreOf(nodeAt(m_overlay, "exitMenu/bg")), engine::Vec2(480, 320))
                << "the pose the way in ends in";
            key(KeyCode::KEY_BACK);
            if (!stored.open) {
                tickFrames(kSettleFrames); // opening: the back key brings it in again first
                key(KeyCode::KEY_BACK);
            }
            tickFrames(kSettleFrames);
            EXPECT_EQ(state(), kClosed);
            EXPECT_FALSE(m_overlay->isDialogShown());
        }
    }
}

TEST_F(ExitOverlay, KeysNeverReachAnOverlayThatIsGone) {
    const size_t listeners = director().getEventDispatcher().getListenerCount();
    // Made and dropped, as by a scene that fails to add it: the pool releases it.
    exitMenu::createExitMenu(nullptr, m_scene);
    tickFrames(1);
    EXPECT_EQ(director().getEventDispatcher().getListenerCount(), listeners);

    // Taken off its scene: the key listener goes with it.
    m_overlay->removeFromParent();
    tickFrames(1);
    // Two listeners leave with the overlay: its single keyboard listener and one of another kind.
    EXPECT_EQ(director().getEventDispatcher().getListenerCount(), listeners - 2);
    m_trace.clear();
    key(KeyCode::KEY_BACK);
    tickFrames(kSettleFrames);
    EXPECT_EQ(logCount("pressed exitmenu "), 0u);
    EXPECT_EQ(state(), kClosed);
}

TEST_F(ExitOverlay, TheHostRemovingEveryListenerSilencesTheOverlay) {
    director().getEventDispatcher().removeAllEventListeners();
    key(KeyCode::KEY_BACK);
    // Even while closed, "no" would play "exitOut" if its listener were still there, so the empty
    // animation list covers touches as well as the key.
    tap(button("no"));
    tickFrames(kSettleFrames);
    EXPECT_EQ(logCount("pressed exitmenu "), 0u);
    EXPECT_TRUE(animationsPlayed("exitMenu.csb").empty());
}

} // namespace

/*
 * Tests what gameplay scenes have in common: touch feedback, passing touches on to a scene's own
 * steps, the home button, and the hand-over to the next scene. A probe scene stands in for a real
 * one and writes down which of its steps are called, so a test compares that list with the
 * expected one. The fixture stores the variant under test in a static set-up before it creates the
 * probe, because the constructor reads it from there. The probe names itself as its successor, so
 * a completed hand-over shows as a new layer under the same screen name. Countdown times are in
 * frames, 180 for 6 s.
 */
#include "engine/content/Timeline.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/StoredKeys.h"
#include "game/scenes/play/GamePlayScene.h"
#include "support/game/GameTest.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// A gameplay scene with the skeleton only, on the cow door's editor file, whose own steps
// just record what reaches them. Its setup is the variant under test.
class ProbeScene : public GamePlayScene {
public:
    // Static because the constructor takes no arguments and hands this straight to the base class.
    // It has to be assigned before a probe is created, and it also serves the probe that follows
    // in the chain.
    static GamePlaySetup s_setup;
    static ProbeScene* create() { return engine::create<ProbeScene>(); }
    static engine::Scene* createScene() { return createGamePlayScene<ProbeScene>(); }

    // The answer touchSteps gives. It decides whether moves and ends arrive only under
    // TouchClaim::PickUpOnly; the other two claims override it.
    bool pickUp = false;
    std::vector<std::string> seen;

    // Opens the base class's completion step to the tests, so that they can show the next
    // indicator without playing a sequence first.
    void complete() { completionStep(); }

protected:
    void playIntro() override { seen.push_back("intro"); }
    bool touchSteps(Vec2) override {
        seen.push_back("began");
        return pickUp;
    }
    void touchMovedSteps(Vec2) override { seen.push_back("moved"); }
    void touchEndedSteps(Vec2) override { seen.push_back("ended"); }

private:
    // The constructor is private, so engine::create needs this friendship to build the probe.
    friend class engine::CreateAccess;
    ProbeScene() : GamePlayScene(s_setup) {}
};

GamePlaySetup ProbeScene::s_setup;

// A plain function, so that its address can go into the set-up as the way to the next scene.
engine::Scene* nextProbe() {
    return ProbeScene::createScene();
}

class Skeleton : public game::test::GameTest {
protected:
    ProbeScene* start(TouchFeedback feedback, TouchClaim claims) {
        ProbeScene::s_setup = {"scene3.csb", feedback, claims, "ParticleNext", 4, &nextProbe};
        return startScene<ProbeScene>();
    }
    // The layer's particle system made from `file`.
    static engine::ParticleSystem* particles(const char* file) {
        // Looks at direct children only and takes the first match, or returns null. clickOn and
        // trailOn use the result unchecked, so the layer must hold both systems, even under a
        // variant that leaves them inactive.
        for (const auto& child : runningLayer()->getChildren()) {
            auto* system = dynamic_cast<engine::ParticleSystem*>(child.get());
            if (system && system->getFileName() == file) {
                return system;
            }
        }
        return nullptr;
    }
    // Whether the countdown's call-back has left for the next scene.
    [[nodiscard]] bool handedOver() const {
        // Searches the whole log, so the answer stays true once the line has been written. A test
        // that loops over cases needs the log empty again at the start of each round.
        const auto lines = logLines();
        return std::find(lines.begin(), lines.end(), "transition from loading screen") !=
               lines.end();
    }
    // The screens entered since the trace was cleared.
    [[nodiscard]] std::vector<std::string> entered() const { return traced("scene", "name"); }
    static bool clickOn() { return particles("particles/click.plist")->isActive(); }
    static bool trailOn() { return particles("particles/moveParticle.plist")->isActive(); }
    static constexpr Vec2 kEmptySpot{300, 300};
};

struct VariantCase {
    TouchFeedback feedback;
    bool click;
    bool trail;
};

TEST_F(Skeleton, EachFeedbackVariantShowsItsBurstAndTrailUntilTheFingerLifts) {
    const std::vector<VariantCase> cases = {{TouchFeedback::ClickAndTrail, true, true},
                                            {TouchFeedback::ClickOnly, true, false},
                                            {TouchFeedback::None, false, false}};
    for (const VariantCase& c : cases) {
        // Gives each case a fresh device. The test framework has already called SetUp before the
        // body and calls TearDown after it, so both run twice in a row at the ends of the loop and
        // have to bear that.
        SetUp();
        start(c.feedback, TouchClaim::Always);
        EXPECT_FALSE(clickOn());
        press(kEmptySpot);
        EXPECT_EQ(clickOn(), c.click);
        EXPECT_EQ(trailOn(), c.trail);
        moveTo({320, 310}, 2);
        if (c.trail) {
            EXPECT_EQ(particles("particles/moveParticle.plist")->getPosition(), Vec2(320, 310));
        }
        cancel(); // handled as a release
        EXPECT_FALSE(clickOn());
        EXPECT_FALSE(trailOn());
        TearDown();
    }
}

struct ClaimCase {
    TouchClaim claims;
    bool pickUp;
    bool movesArrive;
};

// The two PickUpOnly rows differ only in what the step answers, and so do their results. The Never
// row answers true and still gets no moves, which shows that the claim outranks the answer.
TEST_F(Skeleton, OnlyClaimedTouchesGetMovesAndEnds) {
    const std::vector<ClaimCase> cases = {{TouchClaim::Always, false, true},
                                          {TouchClaim::PickUpOnly, false, false},
                                          {TouchClaim::PickUpOnly, true, true},
                                          {TouchClaim::Never, true, false}};
    for (const ClaimCase& c : cases) {
        SetUp();
        ProbeScene* scene = start(TouchFeedback::None, c.claims);
        scene->pickUp = c.pickUp;
        drag(kEmptySpot, {400, 400}, 1);
        const std::vector<std::string> expected =
            c.movesArrive ? std::vector<std::string>{"intro", "began", "moved", "ended"}
                          : std::vector<std::string>{"intro", "began"};
        // Comparing whole lists checks the order too, and that the one-step drag gives a single
        // "moved".
        EXPECT_EQ(scene->seen, expected);
        TearDown();
    }
}

TEST_F(Skeleton, WhileTheExitOverlayOwnsInputATouchDoesNothingAtAll) {
    ProbeScene* scene = start(TouchFeedback::ClickAndTrail, TouchClaim::Always);
    // Sets the flag that the open exit dialog holds, without opening the dialog, so nothing but
    // the flag can keep the touches away.
    engine::SettingsStore::instance().setBool(keys::kTouchStateParentScene, true);
    tap("home");
    tapAt(kEmptySpot);
    EXPECT_FALSE(clickOn());
    EXPECT_EQ(scene->seen, std::vector<std::string>{"intro"});
    EXPECT_EQ(runningScreen(), "ProbeScene");
    // Leaving for the menu takes some frames, so the screen's name right after the tap would prove
    // little. It is read again after a second.
    tickSeconds(1);
    EXPECT_EQ(runningScreen(), "ProbeScene");
}

TEST_F(Skeleton, AClosedSceneGateIgnoresTouches) {
    ProbeScene* scene = start(TouchFeedback::ClickAndTrail, TouchClaim::Always);
    engine::SettingsStore::instance().setBool(keys::kTouchState, false);
    tapAt(kEmptySpot);
    EXPECT_EQ(scene->seen, std::vector<std::string>{"intro"});
}

TEST_F(Skeleton, TheHomeButtonLeavesForANewMainMenuFromAnyState) {
    for (const double waited : {0.0, 3.0, 12.0}) {
        SetUp();
        ProbeScene* scene = start(TouchFeedback::ClickAndTrail, TouchClaim::Always);
        tickSeconds(waited);
        tap("home");
        EXPECT_TRUE(clickOn()) << "feedback comes before the home test";
        EXPECT_EQ(effectsPlayed().back(), "sounds/selection.mp3");
        EXPECT_EQ(trace().count("stop-effects"), 1u);
        // No frame has passed since the home tap, so this touch meets the scene while it is still
        // on show.
        tapAt(kEmptySpot);
        EXPECT_EQ(scene->seen, std::vector<std::string>{"intro"})
            << "the scene's listeners are gone at once";
        EXPECT_TRUE(tickUntil([] { return runningScreen() == "MainMenu"; }, 1));
        TearDown();
    }
}

TEST_F(Skeleton, TheNextIndicatorHandsOverOnceAndOnlyWhenShown) {
    ProbeScene* scene = start(TouchFeedback::None, TouchClaim::Always);
    engine::Node* next = mustFind("nextIndi");
    ASSERT_FALSE(next->isVisible());
    // The claim is Always, so an ordinary touch leaves both "began" and "ended" in the list. Those
    // two entries tell it from a hand-over, which leaves none.
    tap("nextIndi");
    EXPECT_EQ(scene->seen, (std::vector<std::string>{"intro", "began", "ended"}))
        << "a hidden indicator is an ordinary touch";
    EXPECT_EQ(find("bar"), nullptr);

    scene->complete();
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(effectsPlayed().back(), "sounds/completion.mp3");
    scene->seen.clear();
    tap("nextIndi");
    EXPECT_TRUE(scene->seen.empty()) << "the hand-over does not reach the scene's steps";
    EXPECT_FALSE(next->isVisible());
    EXPECT_NE(find("bar"), nullptr) << "the loading overlay is up";
    // The indicator is hidden again by now, so a touch on its spot counts as ordinary although the
    // countdown is running.
    tapAt(centreOf(next));
    EXPECT_EQ(scene->seen, (std::vector<std::string>{"began", "ended"})) << "no second hand-over";

    // 179 frames are one short of the 6 s countdown; the single tick after the check completes it.
    tickFrames(179);
    EXPECT_EQ(runningScreen(), "ProbeScene");
    tickFrames(1);
    const auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "transition from loading screen"), lines.end());
    scene->seen.clear();
    tapAt(kEmptySpot);
    EXPECT_TRUE(scene->seen.empty()) << "the scene's listeners are gone at once";
    EXPECT_TRUE(tickUntil(
        [scene] {
            // The next probe has the same screen name, so only the layer's address tells the two
            // apart. The old scene may be gone by then, which is why its pointer is compared and
            // never followed.
            return runningLayer() != scene && !engine::Director::instance().isInTransition();
        },
        1));
    EXPECT_EQ(runningScreen(), "ProbeScene") << "the next scene of the chain, built anew";
}

TEST_F(Skeleton, HomeDuringTheCountdownLeavesAtOnce) {
    ProbeScene* scene = start(TouchFeedback::None, TouchClaim::Always);
    scene->complete();
    tap("nextIndi");
    tickSeconds(3);
    tap("home");
    EXPECT_TRUE(tickUntil([] { return runningScreen() == "MainMenu"; }, 1));
    // Three seconds of the countdown were left at the home tap, so 6 s go well past its end.
    tickSeconds(6);
    EXPECT_EQ(runningScreen(), "MainMenu") << "the pending hand-over died with its scene";
}

// The back key during the countdown: the hand-over waits while the exit dialog is up, whatever
// the countdown says, and goes in the frame the dialog has closed (by back or by "no"), so that
// the next scene enters with nothing holding off its touches.
TEST_F(Skeleton, TheHandOverWaitsWhileTheExitDialogIsUpAndGoesAsSoonAsItHasClosed) {
    for (const bool byNo : {false, true}) {
        SCOPED_TRACE(byNo ? "closed by no" : "closed by back");
        SetUp();
        ProbeScene* scene = start(TouchFeedback::None, TouchClaim::Always);
        scene->complete();
        tap("nextIndi");
        tickFrames(150);
        key(engine::KeyCode::KEY_BACK); // in 5 s of the 6 s countdown
        // 150 + 29 = 179 frames, one short of the countdown's end.
        tickFrames(29);
        EXPECT_FALSE(handedOver()) << "a frame before the countdown's end";
        tickFrames(1);
        EXPECT_FALSE(handedOver()) << "at the countdown's end, the dialog open";
        tickSeconds(2);
        EXPECT_FALSE(handedOver()) << "the dialog still open";
        EXPECT_EQ(runningLayer(), scene);

        if (byNo) {
            tap("exitMenu/bg/no");
        } else {
            key(engine::KeyCode::KEY_BACK);
        }
        // The dialog takes 15 frames, half a second, to close, whichever way it was dismissed.
        tickFrames(14);
        EXPECT_FALSE(handedOver()) << "a frame before the dialog has closed";
        // The default is the opposite of the expected value, here and two lines on, so a missing
        // entry would fail the check instead of passing it.
        EXPECT_TRUE(engine::SettingsStore::instance().getBool(keys::kTouchStateParentScene, false));
        tickFrames(1);
        EXPECT_FALSE(engine::SettingsStore::instance().getBool(keys::kTouchStateParentScene, true));
        EXPECT_TRUE(handedOver()) << "in the frame the dialog has closed";

        ASSERT_TRUE(tickUntil([scene] { return runningLayer() != scene; }, 1));
        // Gives the scene change time to finish before the new scene is touched.
        tickSeconds(0.5);
        auto* next = dynamic_cast<ProbeScene*>(runningLayer());
        ASSERT_NE(next, nullptr);
        tapAt(kEmptySpot);
        EXPECT_EQ(next->seen, (std::vector<std::string>{"intro", "began", "ended"}))
            << "the next scene takes touches";
        TearDown();
    }
}

// Home in the last moments of the countdown, while the fade to the main menu still shows the
// scene being left (and runs its loading overlay): the main menu comes and stays.
TEST_F(Skeleton, HomeLateInTheCountdownEndsOnTheMainMenu) {
    for (const int framesLeft : {1, 4, 7}) {
        SCOPED_TRACE(std::to_string(framesLeft) + " frames before the countdown's end");
        SetUp();
        ProbeScene* scene = start(TouchFeedback::None, TouchClaim::Always);
        scene->complete();
        tap("nextIndi");
        // With 4 frames left this runs 176 frames. After the home tap come 3 more and then 1,
        // which makes 180. With 1 left, the middle step is zero frames long.
        tickFrames(180 - framesLeft);
        // Drops the probe's own entry, so that entered() lists only the screens that follow the
        // home tap.
        m_trace.clear();
        tap("home");
        tickFrames(framesLeft - 1);
        EXPECT_FALSE(handedOver()) << "a frame before the countdown's end";
        tickFrames(1);
        EXPECT_FALSE(handedOver()) << "at the countdown's end";
        tickSeconds(2);
        EXPECT_EQ(runningScreen(), "MainMenu");
        EXPECT_EQ(entered(), std::vector<std::string>{"MainMenu"});
        TearDown();
    }
}

TEST_F(Skeleton, EveryEntryAsksForOneInterstitial) {
    start(TouchFeedback::None, TouchClaim::Always);
    EXPECT_EQ(messagesNamed("loadAdMobInterstitial"), 1u);
    // The second request has to come from the new scene's entry, as the count adds up over the
    // test.
    engine::Director::instance().replaceScene(ProbeScene::createScene(), 0.5);
    tickSeconds(1);
    EXPECT_EQ(messagesNamed("loadAdMobInterstitial"), 2u);
}

} // namespace

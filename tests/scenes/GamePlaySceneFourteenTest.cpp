/*
 * Drives a scene in which two butters are dragged into two boxes, one after the other, and checks
 * positions, sounds, hint animations and timing to the frame. The fixture starts the scene, and
 * its helpers bring it to the moment a box is armed: six seconds of intro for the first, then a
 * finished drop and two more seconds for the second. Parameterised suites built on that fixture
 * take their rows from static tables or a bool. Order matters throughout, because a butter answers
 * a touch only once its own box is armed, and the second box is armed only after the first butter
 * is in.
 */
#include "game/scenes/play/GamePlaySceneFourteen.h"
#include "engine/content/Timeline.h"
#include "scenes/PlayTest.h"
#include "support/engine/CaseName.h"
#include "support/engine/ShakeCheck.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Vec2;

constexpr const char* kDropSound = "sounds/plenwick/tool_back_to_place.mp3";
// The two start points lie only about 4 points apart, and each serves both as the place to touch
// and as the position a butter must rest at or glide back to.
constexpr Vec2 kButter1Start{281.09f, 262.06f};
constexpr Vec2 kButter2Start{285.27f, 260.61f};
// The place in a box is fixed: a dropped butter ends exactly here, wherever the finger was when
// the two touched.
constexpr Vec2 kButter1InBox{528.99f, 197.58f};
constexpr Vec2 kButter2InBox{684.62f, 187.58f};
// Well away from the plate and both boxes.
constexpr Vec2 kAstray{150, 450};
// Inside "butter2" but outside "butter1", which lies on top of it.
constexpr Vec2 kButter2Only{328.5f, 250};

class ButterBoxing : public game::test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        startScene<GamePlaySceneFourteen>();
    }
    static engine::Timeline& sceneTimeline() {
        return *dynamic_cast<GamePlayScene*>(runningLayer())->getSceneTimeline();
    }
    static bool hintHandShown() { return mustFind("handP")->isVisible(); }

public:
    // Steps that cases of a table run before their touch.
    void toFirstBox() { tickFrames(frames(6)); }
    // The frame before `seconds` from now.
    void toTheFrameBefore(double seconds) {
        // Restarting the clock makes `seconds` count from this call, so a caller can use it after
        // other steps have already taken time.
        startClock();
        tickTo(seconds, -1);
    }
    // Needs the butter's box to be armed already. The butter drops in during the move, at the
    // first overlap with the box, so the release ends a touch that no longer holds anything.
    void dropButter(const std::string& butter, const std::string& box) {
        press(butter);
        moveTo(centreOf(mustFind(box)), 10);
        release();
    }
    // Leaves one drop sound on record from the first butter, which later counts have to allow for.
    void toSecondBox() {
        toFirstBox();
        dropButter("butter1", "box1Front");
        tickFrames(frames(2));
    }
};

// Each moment is checked twice, one frame early and on the frame itself, so an event that comes
// too soon fails as surely as one that comes late.
TEST_F(ButterBoxing, TheIntroBringsTheFirstBoxAndArmsItAfterSixSeconds) {
    EXPECT_EQ(animationsPlayed(), std::vector<std::string>{"dialogueAni"});
    startClock();
    tickTo(5, -1);
    EXPECT_FALSE(played("cube1Come"));
    tickTo(5);
    EXPECT_TRUE(played("cube1Come"));
    tickTo(6, -1);
    EXPECT_FALSE(played("handIndi1"));
    tickTo(6);
    EXPECT_TRUE(played("handIndi1"));
    EXPECT_TRUE(loops("handIndi1"));

    press("butter1");
    EXPECT_EQ(count("sounds/selection.mp3"), 1u);
    EXPECT_FALSE(sceneTimeline().isPlaying()) << "the hint freezes";
    EXPECT_FALSE(hintHandShown());
}

// Touches that must pick nothing up: the butters stay, the timeline plays on, nothing sounds.
class ButterBoxingBeforeArmed : public ButterBoxing, public ::testing::WithParamInterface<size_t> {
public:
    struct Case {
        const char* what;
        // Takes the fixture through its base type, which is why the helpers called here are
        // public: a derived class may not reach protected members through a reference to its base.
        std::function<void(ButterBoxing&)> before;
        Vec2 at;
    };
    // The test parameter is an index into this table, so a new row becomes a test by itself. Its
    // `what` also gives the test its name and must therefore stay distinct from the others.
    static const std::vector<Case>& cases() {
        static const std::vector<Case> all = {
            {"during the intro", [](ButterBoxing&) { tickSeconds(3); }, kButter1Start},
            {"a frame before box 1 is armed", [](ButterBoxing& t) { t.toTheFrameBefore(6); },
             kButter1Start},
            {"butter 2 while box 1 is armed", [](ButterBoxing& t) { t.toFirstBox(); },
             kButter2Only},
            {"butter 2 a frame before box 2 is armed",
             [](ButterBoxing& t) {
                 t.toFirstBox();
                 t.dropButter("butter1", "box1Front");
                 // Counted from the end of the drop, since the helper restarts the clock. By now
                 // the first butter is in its box and no longer covers the second one's start
                 // point.
                 t.toTheFrameBefore(2);
             },
             kButter2Start},
        };
        return all;
    }
};

TEST_P(ButterBoxingBeforeArmed, TouchesBeforeAButtersBoxIsArmedPickNothingUp) {
    const Case& c = cases()[GetParam()];
    c.before(*this);
    // Read after the preparation and not taken from a constant: in the last row this butter
    // already lies in its box, and one selection and one drop have already sounded.
    const Vec2 butter1 = mustFind("butter1")->getPosition();
    const size_t selections = count("sounds/selection.mp3");
    const size_t drops = count(kDropSound);
    const size_t pauses = m_trace.count("anim-pause");
    press(c.at);
    // The finger crosses both boxes, so a butter picked up by mistake would follow it or drop, and
    // show up in the checks below.
    moveTo(centreOf(mustFind("box1Front")), 5);
    moveTo(centreOf(mustFind("box2Front")), 5);
    release();
    EXPECT_EQ(count("sounds/selection.mp3"), selections) << c.what;
    EXPECT_EQ(count(kDropSound), drops) << c.what;
    EXPECT_EQ(m_trace.count("anim-pause"), pauses) << c.what;
    expectAt(mustFind("butter1"), butter1, c.what);
    expectAt(mustFind("butter2"), kButter2Start, c.what);
}

INSTANTIATE_TEST_SUITE_P(Moments, ButterBoxingBeforeArmed,
                         ::testing::Range<size_t>(0, ButterBoxingBeforeArmed::cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                             return testing_support::caseName(
                                 ButterBoxingBeforeArmed::cases()[param.param].what);
                         });

TEST_F(ButterBoxing, TheButterFollowsTheFingerAndDropsIntoItsBoxAtTheFirstOverlappingMove) {
    toFirstBox();
    engine::Node* butter = mustFind("butter1");
    const Rect box = mustFind("box1Front")->getBoundingBox();
    // The offset shows that a press alone does not move the butter, and that the first move puts
    // its position right at the finger without keeping the offset: that move shifts it by (16,
    // 7.5), which is (12, 9) plus one step.
    Vec2 finger = kButter1Start + Vec2(12, 9); // off the butter's anchor
    press(finger);
    expectAt(butter, kButter1Start, "pressed, not moved");

    const Vec2 step{4, -1.5f};
    bool dropped = false;
    for (int move = 1; !dropped; ++move) {
        // Only keeps the loop from running on for ever. The path heads for the box: after 59 moves
        // the finger is at about (529, 183), close to where the butter comes to rest.
        ASSERT_LT(move, 200) << "never reached the box";
        finger += step;
        const Rect there = butter->getBoundingBox();
        // Where the butter's bounding box will be once its position equals the finger. It has to
        // be worked out before the move, because a drop in that move sends the butter to its place
        // in the box and the overlapping position can no longer be read.
        const Rect atFinger(there.origin + (finger - butter->getPosition()), there.size);
        moveTo(finger);
        dropped = atFinger.intersectsRect(box);
        const std::string when = "move " + std::to_string(move);
        if (dropped) {
            EXPECT_EQ(count(kDropSound), 1u) << when;
            expectAt(butter, kButter1InBox, when);
        } else {
            EXPECT_EQ(count(kDropSound), 0u) << when;
            expectAt(butter, finger, when);
        }
    }
    moveTo({700, 400}, 3);
    expectAt(butter, kButter1InBox, "moves after the drop");
    release();
    // Long enough for a glide home and its hint, both due 0.5 s after a let-go, to show if the
    // release were taken for one.
    tickSeconds(1.5);
    expectAt(butter, kButter1InBox, "after the release");
    expectAt(mustFind("butter2"), kButter2Start, "butter 2 waits");
    EXPECT_EQ(plays("handIndi1"), 1u) << "no hint after a drop";
    EXPECT_FALSE(hintHandShown());
}

class ButterBoxingEachButter : public ButterBoxing, public ::testing::WithParamInterface<size_t> {
public:
    struct Case {
        const char* butter;
        const char* box;
        Vec2 start;
        Vec2 inBox;
        const char* hint;
        // The helper that arms this butter's box, called on the test object through a member
        // pointer.
        void (ButterBoxing::*arm)();
        // Counts from the start of the scene, so it is 2 for the second butter: arming its box
        // takes a drop of the first.
        size_t dropsAfter; // drop sounds once this butter is in its box
    };
    static const std::vector<Case>& cases() {
        static const std::vector<Case> all = {
            {"butter1", "box1Front", kButter1Start, kButter1InBox, "handIndi1",
             &ButterBoxing::toFirstBox, 1},
            {"butter2", "box2Front", kButter2Start, kButter2InBox, "handIndi2",
             &ButterBoxing::toSecondBox, 2},
        };
        return all;
    }
};

TEST_P(ButterBoxingEachButter,
       AButterLetGoOutsideItsBoxGlidesBackInHalfASecondAndCanBePickedUpAgain) {
    const Case& c = cases()[GetParam()];
    (this->*c.arm)();
    engine::Node* butter = mustFind(c.butter);
    const size_t hints = plays(c.hint);
    press(c.butter);
    moveTo(kAstray, 3);
    release();
    startClock();
    expectAt(butter, kAstray, c.butter);
    tickTo(0.5, -1);
    // The glide comes down from y = 450 to about 262 or 261, so a butter more than a point above
    // its start has not arrived yet.
    EXPECT_GT(butter->getPosition().y, c.start.y + 1) << c.butter << " still gliding";
    EXPECT_EQ(plays(c.hint), hints) << c.butter;
    EXPECT_FALSE(hintHandShown()) << c.butter;
    tickTo(0.5);
    expectAt(butter, c.start, c.butter);
    EXPECT_EQ(plays(c.hint), hints + 1) << c.butter;
    EXPECT_TRUE(loops(c.hint)) << c.butter;
    EXPECT_TRUE(hintHandShown()) << c.butter;

    const size_t selections = count("sounds/selection.mp3");
    // The second try proves that the butter can be picked up again. The total checked after it
    // also shows that the let-go outside the box made no drop sound.
    dropButter(c.butter, c.box);
    EXPECT_EQ(count("sounds/selection.mp3"), selections + 1) << c.butter;
    EXPECT_EQ(count(kDropSound), c.dropsAfter) << c.butter;
    expectAt(butter, c.inBox, c.butter);
}

INSTANTIATE_TEST_SUITE_P(Butters, ButterBoxingEachButter,
                         ::testing::Range<size_t>(0, ButterBoxingEachButter::cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                             return testing_support::caseName(
                                 ButterBoxingEachButter::cases()[param.param].butter);
                         });

// Caught again while it glides back, the butter belongs to the finger: the glide no longer
// pulls it. The let-go's hint comes back 0.5 s after the let-go while the butter is held again,
// but not once it is in its box.
class ButterBoxingCaught : public ButterBoxing, public ::testing::WithParamInterface<bool> {};

TEST_P(ButterBoxingCaught, AButterCaughtWhileGlidingBackStaysWithTheFinger) {
    const Vec2 held{200, 420};
    const bool intoTheBox = GetParam();
    toFirstBox();
    engine::Node* butter = mustFind("butter1");
    press("butter1");
    moveTo(kAstray, 3);
    release();
    tickFrames(3);
    // Aims at where the butter is now, three frames into its glide, and not at its start point.
    press(centreOf(butter));
    moveTo(intoTheBox ? centreOf(mustFind("box1Front")) : held, 4);
    // Runs past the 0.5 s at which the glide and the hint of the let-go were due. The intro
    // accounts for one play of the hint, so a held butter gives 2 and a boxed one stays at 1.
    tickSeconds(1);
    expectAt(butter, intoTheBox ? kButter1InBox : held, intoTheBox ? "in its box" : "held");
    EXPECT_EQ(plays("handIndi1"), intoTheBox ? 1u : 2u) << intoTheBox;
    EXPECT_EQ(hintHandShown(), !intoTheBox) << intoTheBox;
    release();
}

INSTANTIATE_TEST_SUITE_P(LetGoOrIntoTheBox, ButterBoxingCaught, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "IntoTheBox" : "LetGo");
                         });

TEST_F(ButterBoxing, TheFirstBoxBringsTheSecondAndOnlyTheSecondShowsTheNextIndicator) {
    toFirstBox();
    dropButter("butter1", "box1Front");
    startClock();
    tickTo(1, -1);
    EXPECT_EQ(count("sounds/completion.mp3"), 0u);
    EXPECT_FALSE(successSparkleOn());
    EXPECT_FALSE(played("cube2Come"));
    tickTo(1);
    EXPECT_EQ(count("sounds/completion.mp3"), 1u);
    EXPECT_TRUE(successSparkleOn());
    EXPECT_TRUE(played("cube2Come"));
    tickTo(2, -1);
    EXPECT_FALSE(played("handIndi2"));
    tickTo(2);
    EXPECT_TRUE(played("handIndi2"));
    EXPECT_TRUE(loops("handIndi2"));
    // Waits far beyond the 1.5 s that the second box needs to bring up the indicator, so its
    // absence here is not a matter of timing.
    tickTo(8);
    EXPECT_FALSE(mustFind("nextIndi")->isVisible()) << "the first box does not end the scene";
    EXPECT_EQ(count("sounds/cheer.mp3"), 0u);

    dropButter("butter2", "box2Front");
    EXPECT_EQ(count(kDropSound), 2u);
    expectAt(mustFind("butter2"), kButter2InBox, "dropped");
    // From here the times count from the second drop: the cheer at 1 s, then the indicator with
    // its completion sound at 1.5 s.
    startClock();
    tickTo(1, -1);
    EXPECT_EQ(count("sounds/cheer.mp3"), 0u);
    tickTo(1);
    EXPECT_EQ(count("sounds/cheer.mp3"), 1u);
    EXPECT_TRUE(successSparkleOn());
    tickTo(1.5, -1);
    EXPECT_FALSE(mustFind("nextIndi")->isVisible());
    // Still the one sound from the first box; the second comes together with the indicator, a
    // frame later.
    EXPECT_EQ(count("sounds/completion.mp3"), 1u);
    tickTo(1.5);
    EXPECT_TRUE(mustFind("nextIndi")->isVisible());
    EXPECT_EQ(effectsPlayed().back(), "sounds/completion.mp3");
    EXPECT_TRUE(dynamic_cast<engine::ParticleSystem*>(mustFind("nextParticle"))->isActive());
    // Sideways by 7 points, a half swing of 0.25 s.
    testing_support::expectShake(mustFind("nextIndi"), 7, 0, 0.5);
    EXPECT_FALSE(hintHandShown()) << "the scene shows the hint again only after a failed drop";
}

} // namespace

/*
 * Plays the scene in which three butter boxes are dragged one after another into a big box. A box
 * comes in, is armed with a looping hint a second later, follows the finger, and is packed at the
 * first move that brings it against the big box; let go anywhere else, it slides back. Packing
 * brings the next box, and the third ends the scene. The cases share pack(), bringBox() and
 * toTheFrameBefore() to reach a moment, then check positions, sounds and animations there.
 */
#include "game/scenes/play/GamePlaySceneFifteen.h"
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

constexpr const char* kPackSound = "sounds/plenwick/tool_back_to_place.mp3";
constexpr Vec2 kReturnPoint{132.79f, 115.02f};
// Above the big box, clear of it and of the conveyor.
constexpr Vec2 kAstray{250, 450};

std::string boxName(int n) {
    return "butterBox" + std::to_string(n);
}
std::string hintName(int n) {
    return "handIndi" + std::to_string(n);
}

// The helpers in the public part are called by the table's lambdas through a BoxPacking&, which a
// derived class could not do if they were protected.
class BoxPacking : public game::test::PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        startScene<GamePlaySceneFifteen>();
    }
    // The running layer must be a GamePlayScene, as the result of the cast is used at once.
    static engine::Timeline& sceneTimeline() {
        return *dynamic_cast<GamePlayScene*>(runningLayer())->getSceneTimeline();
    }
    static bool hintHandShown() { return mustFind("handP")->isVisible(); }
    // The picture of a packed box is a node of its own, named by the bare number "1" to "3". It is
    // shown when the movable box is hidden.
    static bool packedShown(int n) { return mustFind(std::to_string(n))->isVisible(); }

public:
    // Steps that cases of a table run before their touch.
    void pack(int n) {
        press(boxName(n));
        // Ten small moves. The box is packed at the first that touches the big box, so the
        // remaining moves and the release no longer affect it.
        moveTo(centreOf(mustFind("boxFront")), 10);
        release();
    }
    // The frame before `seconds` from now.
    void toTheFrameBefore(double seconds) {
        startClock();
        tickTo(seconds, -1);
    }
    // Boxes 1 to n - 1 packed and box n armed.
    void bringBox(int n) {
        // The first box is armed after 1 s; each later one needs 2 s after a packing, one to come
        // in and one to be armed. So bringBox(3) takes 1 + 2 + 2 = 5 s.
        tickFrames(frames(1));
        for (int k = 1; k < n; ++k) {
            pack(k);
            tickFrames(frames(2));
        }
    }
};

TEST_F(BoxPacking, TheFirstBoxComesInAndIsArmedAfterOneSecond) {
    EXPECT_EQ(animationsPlayed(), std::vector<std::string>{"boxCome1"});
    startClock();
    tickTo(1, -1);
    EXPECT_FALSE(played("handIndi1"));
    tickTo(1);
    EXPECT_TRUE(played("handIndi1"));
    EXPECT_TRUE(loops("handIndi1"));
    press("butterBox1");
    EXPECT_EQ(count("sounds/selection.mp3"), 1u);
    EXPECT_FALSE(sceneTimeline().isPlaying()) << "the hint stops where it is";
    EXPECT_FALSE(hintHandShown());
}

// The parameter is an index into cases(), from which the name of each instance is taken too.
class BoxPackingUnarmed : public BoxPacking, public ::testing::WithParamInterface<size_t> {
public:
    struct Case {
        const char* what;
        std::function<void(BoxPacking&)> before;
        int box;
        size_t packSounds; // boxes packed before the touch
    };
    static const std::vector<Case>& cases() {
        // Built on first use, so the table is ready however early the instantiation asks for its
        // size.
        static const std::vector<Case> all = {
            {"box 1 a frame before it is armed", [](BoxPacking& t) { t.toTheFrameBefore(1); }, 1,
             0},
            {"box 2 come in, a frame before it is armed",
             [](BoxPacking& t) {
                 t.bringBox(1);
                 t.pack(1);
                 t.toTheFrameBefore(2);
             },
             2, 1},
            {"box 1 once packed, where it was packed",
             [](BoxPacking& t) {
                 t.bringBox(1);
                 t.pack(1);
                 // Ends before the next box comes in, 1 s after the packing, so the packed box is
                 // still where it was left.
                 tickSeconds(0.5);
             },
             1, 1},
        };
        return all;
    }
};

TEST_P(BoxPackingUnarmed, ABoxThatIsNotArmedCannotBePickedUp) {
    const Case& c = cases()[GetParam()];
    c.before(*this);
    engine::Node* box = mustFind(boxName(c.box));
    const Vec2 before = box->getPosition();
    const size_t selections = count("sounds/selection.mp3");
    // Picking a box up pauses the hint's timeline, so an unchanged count is a second sign that the
    // touch was refused.
    const size_t pauses = m_trace.count("anim-pause");
    press(centreOf(box));
    moveTo(kAstray, 3);
    // Ends on the big box on purpose: a box wrongly picked up would be packed here and raise the
    // count of pack sounds.
    moveTo(centreOf(mustFind("boxFront")), 3);
    release();
    EXPECT_EQ(count("sounds/selection.mp3"), selections) << c.what;
    EXPECT_EQ(m_trace.count("anim-pause"), pauses) << c.what;
    expectAt(box, before, c.what);
    EXPECT_EQ(count(kPackSound), c.packSounds) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Moments, BoxPackingUnarmed,
                         ::testing::Range<size_t>(0, BoxPackingUnarmed::cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                             return testing_support::caseName(
                                 BoxPackingUnarmed::cases()[param.param].what);
                         });

TEST_F(BoxPacking, ABoxIsPackedAtTheFirstMoveThatTouchesTheBigBox) {
    bringBox(1);
    engine::Node* box = mustFind("butterBox1");
    const Rect bigBox = mustFind("boxFront")->getBoundingBox();
    // The box takes the finger's point as its position and keeps no offset: the press is at
    // (117.79, 125.02), and the first move puts the box at (122.79, 127.02).
    Vec2 finger = kReturnPoint + Vec2(-15, 10); // off the box's anchor
    press(finger);

    const Vec2 step{5, 2};
    bool packed = false;
    for (int move = 1; !packed; ++move) {
        // Stops the loop from running for ever if the path never meets the big box.
        ASSERT_LT(move, 200) << "never reached the big box";
        finger += step;
        const Rect there = box->getBoundingBox();
        // The box's rectangle as it will be after the move: its present one shifted by the way
        // from its position to the finger. Worked out before the move, it gives an expectation
        // that does not depend on what the scene then does.
        const Rect atFinger(there.origin + (finger - box->getPosition()), there.size);
        moveTo(finger);
        packed = atFinger.intersectsRect(bigBox);
        const std::string when = "move " + std::to_string(move);
        expectAt(box, finger, when);
        // Compared at each move, so packing too early fails just as packing too late does, and the
        // sounds may not come twice.
        EXPECT_EQ(box->isVisible(), !packed) << when;
        EXPECT_EQ(packedShown(1), packed) << when;
        EXPECT_EQ(count(kPackSound), packed ? 1u : 0u) << when;
        EXPECT_EQ(count("sounds/completion.mp3"), packed ? 1u : 0u) << when;
        EXPECT_EQ(successSparkleOn(), packed) << when;
    }
    const Vec2 packedAt = box->getPosition();
    moveTo(kAstray, 3);
    release();
    // Until the next box comes in: from then on the packed box, hidden, holds the return point
    // with the boxes' tracks.
    startClock();
    tickTo(1, -1);
    expectAt(box, packedAt, "neither the moves nor the release after packing move it");
    EXPECT_EQ(plays("handIndi1"), 1u) << "no hint after packing";
    EXPECT_FALSE(packedShown(2));
    EXPECT_FALSE(packedShown(3));
}

class BoxPackingEachBox : public BoxPacking, public ::testing::WithParamInterface<int> {};

TEST_P(BoxPackingEachBox, ABoxLetGoElsewhereSlidesBackAndTheHintResumesHalfASecondLater) {
    const int n = GetParam();
    bringBox(n);
    engine::Node* box = mustFind(boxName(n));
    // The hint has already played when the box was armed, so the return is checked as one play
    // more, not as a fixed number.
    const size_t hints = plays(hintName(n));
    const std::string what = boxName(n);
    press(boxName(n));
    moveTo(kAstray, 4);
    release();
    startClock();
    expectAt(box, kAstray, what);
    EXPECT_FALSE(packedShown(n)) << what;
    tickTo(0.5, -1);
    // The slide runs down from y = 450 to 115.02. One frame before its end the box must still be
    // more than 1 point above the goal.
    EXPECT_GT(box->getPosition().y, kReturnPoint.y + 1) << what << " still sliding";
    EXPECT_EQ(plays(hintName(n)), hints) << what;
    EXPECT_FALSE(hintHandShown()) << what;
    tickTo(0.5);
    expectAt(box, kReturnPoint, what);
    EXPECT_EQ(plays(hintName(n)), hints + 1) << what;
    EXPECT_TRUE(loops(hintName(n))) << what;
    EXPECT_TRUE(hintHandShown()) << what;

    pack(n);
    EXPECT_TRUE(packedShown(n)) << what << " picked up again and packed";
}

// The end of Range is left out, so 1 to 4 gives boxes 1, 2 and 3.
INSTANTIATE_TEST_SUITE_P(Boxes, BoxPackingEachBox, ::testing::Range(1, 4),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Box" + std::to_string(param.param);
                         });

// Caught again while it slides back, the box belongs to the finger: neither the slide nor the
// hint's timeline pulls it back to the conveyor. The hint holds the box at the conveyor, so
// the let-go's hint waits while the box is held again, and comes 0.5 s after the next let-go.
TEST_F(BoxPacking, ABoxCaughtWhileSlidingBackStaysWithTheFinger) {
    bringBox(1);
    engine::Node* box = mustFind("butterBox1");
    press("butterBox1");
    moveTo(kAstray, 3);
    release();
    // Three frames into a slide of half a second, so the box is caught well before it arrives.
    tickFrames(3);
    const Vec2 held{300, 420};
    press(centreOf(box));
    moveTo(held, 3);
    // Longer than the 0.5 s after which both the slide would end and the first let-go's hint would
    // come.
    tickSeconds(1);
    expectAt(box, held, "held past the end of the slide");
    EXPECT_EQ(plays("handIndi1"), 1u);
    EXPECT_FALSE(hintHandShown());
    moveTo(kAstray);
    release();
    startClock();
    tickTo(0.5, -1);
    // The single play so far dates from the arming of the box. The count would be 2 here if the
    // first let-go's hint had not been held back.
    EXPECT_EQ(plays("handIndi1"), 1u) << "a frame before the hint";
    tickTo(0.5);
    EXPECT_EQ(plays("handIndi1"), 2u) << "the hint of the second let-go";
    EXPECT_TRUE(hintHandShown());
}

TEST_F(BoxPacking, EachBoxSoundsAndSparklesButOnlyTheThirdEndsTheScene) {
    bringBox(1);
    for (int n = 1; n <= 3; ++n) {
        const std::string what = boxName(n);
        pack(n);
        EXPECT_EQ(count("sounds/completion.mp3"), static_cast<size_t>(n)) << what;
        EXPECT_TRUE(successSparkleOn()) << what;
        startClock();
        if (n < 3) {
            const std::string comes = "boxCome" + std::to_string(n + 1);
            tickTo(1, -1);
            EXPECT_FALSE(played(comes)) << what;
            tickTo(1);
            EXPECT_TRUE(played(comes)) << what;
            EXPECT_FALSE(loops(comes)) << what;
            tickTo(2, -1);
            EXPECT_FALSE(played(hintName(n + 1))) << what;
            // The clock now stands where box n + 1 is armed, which is what lets the next turn of
            // the loop pack it without a further wait.
            tickTo(2);
            EXPECT_TRUE(played(hintName(n + 1))) << what;
            EXPECT_TRUE(loops(hintName(n + 1))) << what;
            EXPECT_EQ(count("sounds/cheer.mp3"), 0u) << what;
            EXPECT_FALSE(mustFind("nextIndi")->isVisible()) << what;
            continue;
        }
        tickTo(1, -1);
        EXPECT_EQ(count("sounds/cheer.mp3"), 0u);
        tickTo(1);
        EXPECT_EQ(count("sounds/cheer.mp3"), 1u);
        tickTo(1.5, -1);
        EXPECT_FALSE(mustFind("nextIndi")->isVisible());
        tickTo(1.5);
        EXPECT_TRUE(mustFind("nextIndi")->isVisible());
        // Three from the boxes and one more by the time "nextIndi" is shown.
        EXPECT_EQ(count("sounds/completion.mp3"), 4u);
        EXPECT_TRUE(dynamic_cast<engine::ParticleSystem*>(mustFind("nextParticle"))->isActive());
        // Sideways by 7 points, a half swing of 0.25 s.
        testing_support::expectShake(mustFind("nextIndi"), 7, 0, 0.5);
    }
    // Checked last, so the packed pictures must also outlast the animations that brought in the
    // later boxes.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(packedShown(n)) << n;
        EXPECT_FALSE(mustFind(boxName(n))->isVisible()) << n;
    }
}

} // namespace

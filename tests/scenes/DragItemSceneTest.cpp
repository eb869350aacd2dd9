#include "engine/input/KeyCode.h"
#include "game/app/StoredKeys.h"
#include "game/scenes/play/GamePlaySceneFifteen.h"
#include "game/scenes/play/GamePlaySceneFive.h"
#include "game/scenes/play/GamePlaySceneFourteen.h"
#include "game/scenes/play/GamePlaySceneSix.h"
#include "scenes/PlayTest.h"
#include "support/engine/CaseName.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using engine::Vec2;

// Well away from every item and target of the drag scenes.
constexpr Vec2 kAstray{150, 450};

class DragItemScenes : public game::test::PlayTest {
public:
    // Each case's way to its first armed item.
    void startPipes() {
        startScene<GamePlaySceneFive>();
        tickFrames(frames(6.67));
    }
    void startTruck() {
        startScene<GamePlaySceneSix>();
        tickFrames(frames(6));
        tap("handle");
        tickFrames(frames(2));
    }
    void startButter() {
        startScene<GamePlaySceneFourteen>();
        tickFrames(frames(6));
    }
    void startBoxes() {
        startScene<GamePlaySceneFifteen>();
        tickFrames(frames(1));
    }

protected:
    [[nodiscard]] static bool overlayBlocks() {
        return settings().getBool(keys::kTouchStateParentScene, false);
    }
};

struct HeldCase {
    const char* scene;
    void (DragItemScenes::*start)();
    const char* item;
    const char* target;
    Vec2 rest;
    const char* dropSound;
    const char* waitingHand; // the hint hand that a let-go brings back
    const char* letGoHint;   // the hint animation a let-go loops again; null: none
    bool hintOverHeldItem;   // the let-go's hint comes while the item is held again
};

const HeldCase kHeldCases[] = {
    {"pipes",
     &DragItemScenes::startPipes,
     "leftPipe",
     "rect",
     {384.44f, 58.22f},
     "sounds/scene4/zoom in out.mp3",
     "hand1",
     nullptr,
     true},
    {"truck",
     &DragItemScenes::startTruck,
     "jar1",
     "rect1",
     {914.65f, 123.43f},
     "sounds/plenwick/nicework.mp3",
     "handP1",
     nullptr,
     true},
    {"butter",
     &DragItemScenes::startButter,
     "butter1",
     "box1Front",
     {281.09f, 262.06f},
     "sounds/plenwick/tool_back_to_place.mp3",
     "handP",
     "handIndi1",
     true},
    {"boxes",
     &DragItemScenes::startBoxes,
     "butterBox1",
     "boxFront",
     {132.79f, 115.02f},
     "sounds/plenwick/tool_back_to_place.mp3",
     "handP",
     "handIndi1",
     false},
};

// A finger already down on an item when the back key opens the exit dialog: from then on its
// moves reach nothing behind the dialog; the item goes back as after a let-go that fits
// nothing, and once the dialog has closed the scene goes on from there.
class DragItemScenesHeld : public DragItemScenes, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(DragItemScenesHeld, AHeldItemGoesBackAndIsNotDroppedBehindTheDialog) {
    const HeldCase& c = GetParam();
    (this->*c.start)();
    engine::Node* item = mustFind(c.item);
    press(c.item);
    moveTo(kAstray, 3);
    expectAt(item, kAstray, std::string(c.scene) + ": the move before the dialog");

    key(engine::KeyCode::KEY_BACK);
    ASSERT_TRUE(overlayBlocks()) << c.scene;
    moveTo(centreOf(mustFind(c.target)), 10);
    expectAt(item, kAstray, std::string(c.scene) + ": the moves behind the dialog");
    release();
    EXPECT_EQ(count(c.dropSound), 0u) << c.scene << ": nothing is dropped behind the dialog";
    startClock();
    tickTo(0.5, -1);
    EXPECT_FALSE(standsAt(c.item, c.rest)) << c.scene << ": still going back";
    tickTo(0.5);
    expectAt(item, c.rest, std::string(c.scene) + ": back at its rest point");

    key(engine::KeyCode::KEY_BACK);
    tickSeconds(0.6);
    ASSERT_FALSE(overlayBlocks()) << c.scene << ": the dialog has closed";
    press(c.item);
    moveTo(centreOf(mustFind(c.target)), 10);
    release();
    EXPECT_EQ(count(c.dropSound), 1u) << c.scene << ": the scene goes on from there";
}

INSTANTIATE_TEST_SUITE_P(EachScene, DragItemScenesHeld, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& param) {
                             return testing_support::caseName(param.param.scene);
                         });

// Caught again while it slides back after a let-go, an item is the finger's: the slide no
// longer pulls it. The let-go's hint still comes back on time, half a second after the let-go,
// over the item held again (only a dropped item's let-go shows no hint), but for an item that
// its hint would pull from the finger.
class DragItemScenesCaught : public DragItemScenes,
                             public ::testing::WithParamInterface<HeldCase> {};

TEST_P(DragItemScenesCaught, AnItemCaughtWhileSlidingBackStaysWithTheFingerUnderItsHint) {
    const Vec2 held{170, 440};
    const HeldCase& c = GetParam();
    (this->*c.start)();
    engine::Node* item = mustFind(c.item);
    press(c.item);
    moveTo(kAstray, 3);
    const size_t hints = c.letGoHint ? plays(c.letGoHint) : 0;
    release();
    startClock();
    tickTo(0.1); // three frames into the slide back
    press(centreOf(item));
    moveTo(held, 4);

    tickTo(0.5, -1);
    EXPECT_FALSE(mustFind(c.waitingHand)->isVisible()) << c.scene << ": a frame before the hint";
    if (c.letGoHint) {
        EXPECT_EQ(plays(c.letGoHint), hints) << c.scene << ": a frame before the hint";
    }
    tickTo(0.5);
    EXPECT_EQ(mustFind(c.waitingHand)->isVisible(), c.hintOverHeldItem)
        << c.scene << ": the let-go's hint is due";
    if (c.letGoHint) {
        EXPECT_EQ(plays(c.letGoHint), hints + (c.hintOverHeldItem ? 1 : 0)) << c.scene;
    }
    tickTo(1);
    expectAt(item, held, std::string(c.scene) + ": held");
    release();
}

INSTANTIATE_TEST_SUITE_P(EachScene, DragItemScenesCaught, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& param) {
                             return testing_support::caseName(param.param.scene);
                         });

// Under a waiting and a holding hand, a drop sends the holding hand off at once and brings the
// waiting hand back half a second later, each leaving the other hand as it is: an item picked up
// in that half second keeps its holding hand beside the waiting hand come back, and dropped in
// turn, sends off its holding hand alone.
struct HandsCase {
    const char* scene;
    void (DragItemScenes::*start)();
    const char* first;
    const char* second;
    const char* secondTarget;
    const char* waitingHand;
    const char* holdingHand;
};

const HandsCase kHandsCases[] = {
    {"pipes", &DragItemScenes::startPipes, "leftPipe", "rightPipe", "rect", "hand1", "hand2"},
    {"truck", &DragItemScenes::startTruck, "jar1", "jar2", "rect2", "handP1", "handP2"},
};

class DragItemScenesUnderHands : public DragItemScenes,
                                 public ::testing::WithParamInterface<HandsCase> {
protected:
    // Which hands are up, as "waiting" and "holding" flags.
    [[nodiscard]] std::pair<bool, bool> hands() const {
        return {mustFind(GetParam().waitingHand)->isVisible(),
                mustFind(GetParam().holdingHand)->isVisible()};
    }
};

TEST_P(DragItemScenesUnderHands, ADropAndTheWaitingHandsReturnEachLeaveTheOtherHandAsItIs) {
    const HandsCase& c = GetParam();
    (this->*c.start)();
    const HeldCase& first =
        *std::find_if(std::begin(kHeldCases), std::end(kHeldCases),
                      [&](const HeldCase& h) { return std::string_view(h.item) == c.first; });
    press(c.first);
    moveTo(centreOf(mustFind(first.target)), 10);
    ASSERT_EQ(count(first.dropSound), 1u) << c.scene << ": the first item is dropped";
    EXPECT_EQ(hands(), std::make_pair(false, false)) << c.scene << ": at the first drop";
    release();
    startClock();
    tickTo(0.2);
    press(c.second);
    EXPECT_EQ(hands(), std::make_pair(false, true)) << c.scene << ": the second item held";
    tickTo(0.5, -1);
    EXPECT_EQ(hands(), std::make_pair(false, true)) << c.scene << ": a frame before the return";
    tickTo(0.5);
    EXPECT_EQ(hands(), std::make_pair(true, true)) << c.scene << ": the waiting hand is back";
    moveTo(centreOf(mustFind(c.secondTarget)), 10);
    EXPECT_EQ(hands(), std::make_pair(true, false)) << c.scene << ": the second item dropped";
    release();
}

INSTANTIATE_TEST_SUITE_P(EachScene, DragItemScenesUnderHands, ::testing::ValuesIn(kHandsCases),
                         [](const ::testing::TestParamInfo<HandsCase>& param) {
                             return testing_support::caseName(param.param.scene);
                         });

// The rest of a touch that met the dialog stays out of the scene, even once the dialog has
// closed while the finger was still down.
TEST_F(DragItemScenes, ATouchLetGoUnderTheDialogStaysLetGoUntilItEnds) {
    startButter();
    engine::Node* butter = mustFind("butter1");
    press("butter1");
    moveTo(kAstray, 2);
    key(engine::KeyCode::KEY_BACK);
    moveTo({160, 460});
    tickSeconds(0.6);
    key(engine::KeyCode::KEY_BACK);
    tickSeconds(0.6);
    ASSERT_FALSE(overlayBlocks());
    const size_t selections = count("sounds/selection.mp3");
    moveTo(centreOf(mustFind("box1Front")), 10);
    release();
    EXPECT_EQ(count("sounds/plenwick/tool_back_to_place.mp3"), 0u);
    expectAt(butter, {281.09f, 262.06f}, "back at its rest point");
    EXPECT_EQ(count("sounds/selection.mp3"), selections);

    press("butter1");
    moveTo(centreOf(mustFind("box1Front")), 10);
    EXPECT_EQ(count("sounds/plenwick/tool_back_to_place.mp3"), 1u) << "a new touch plays on";
}

} // namespace

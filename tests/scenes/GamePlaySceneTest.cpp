#include "game/scenes/play/GamePlayScene.h"
#include "engine/content/Timeline.h"
#include "engine/input/KeyCode.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItemImage.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/StoredKeys.h"
#include "game/overlays/exitMenu.h"
#include "game/scenes/front/GamePlaySceneLoading.h"
#include "game/scenes/play/GamePlaySceneEight.h"
#include "game/scenes/play/GamePlaySceneEleven.h"
#include "game/scenes/play/GamePlaySceneFifteen.h"
#include "game/scenes/play/GamePlaySceneFive.h"
#include "game/scenes/play/GamePlaySceneFour.h"
#include "game/scenes/play/GamePlaySceneFourteen.h"
#include "game/scenes/play/GamePlaySceneNine.h"
#include "game/scenes/play/GamePlaySceneSix.h"
#include "game/scenes/play/GamePlaySceneSixteen.h"
#include "game/scenes/play/GamePlaySceneTen.h"
#include "game/scenes/play/GamePlaySceneThirteen.h"
#include "game/scenes/play/GamePlaySceneThree.h"
#include "game/scenes/play/GamePlaySceneTwelve.h"
#include "support/engine/ShakeCheck.h"
#include "support/game/GameTest.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using engine::Vec2;

// A gameplay scene with the skeleton only, on the cow door's editor file, whose own steps
// just record what reaches them. Its setup is the variant under test; it counts the instances
// built, so a test tells the scene it started from the one a hand-over builds.
class ProbeScene : public GamePlayScene {
public:
    // Static because create takes no arguments: it must be filled in before a scene is built, and
    // a scene built by the hand-over reads the same values.
    static GamePlaySetup s_setup;
    // Rises in the constructor, so it shows that a next scene was built even before that scene is
    // running.
    static int s_built;
    static ProbeScene* create() { return engine::create<ProbeScene>(); }
    static engine::Scene* createScene() { return createGamePlayScene<ProbeScene>(); }

    // The answer touchSteps gives. It decides whether moves and the end of the touch arrive under
    // TouchClaim::PickUpOnly.
    bool pickUp = false;
    // Calls in the order they came. A started scene already holds "intro", so tests either expect
    // that entry first or clear the list.
    std::vector<std::string> seen;

    // Opens the completion step to the tests, which can then finish a scene without playing it.
    void complete() { completionStep(); }

protected:
    void playIntro() override { seen.push_back("intro"); }
    bool touchSteps(Vec2) override {
        // Logged before the answer is given, so a touch that is then not claimed still leaves its
        // "began".
        seen.push_back("began");
        return pickUp;
    }
    void touchMovedSteps(Vec2) override { seen.push_back("moved"); }
    void touchEndedSteps(Vec2) override { seen.push_back("ended"); }

private:
    // Lets engine::create reach the private constructor, which keeps the factory functions as the
    // way to build a probe.
    friend class engine::CreateAccess;
    ProbeScene() : GamePlayScene(s_setup) { ++s_built; }
};

GamePlaySetup ProbeScene::s_setup;
int ProbeScene::s_built = 0;

// Given to the setup as the next scene's factory: a probe hands over to another probe, and s_built
// goes from 1 to 2.
engine::Scene* nextProbe() {
    return ProbeScene::createScene();
}

// The running scene's layer's direct child of type T that `match` accepts, or null.
template <class T>
T* layerChild(const std::function<bool(const T&)>& match = [](const T&) { return true; }) {
    const engine::Scene* scene = engine::Director::instance().getRunningScene();
    // The layer is taken to be the scene's first child, so a scene must be running and have one.
    // Grandchildren are not searched.
    for (const auto& child : scene->getChildren().front()->getChildren()) {
        // The cast also accepts classes derived from T, and the first match in child order wins.
        // With the default match that is simply the first child of the type.
        if (auto* typed = dynamic_cast<T*>(child.get()); typed && match(*typed)) {
            return typed;
        }
    }
    return nullptr;
}

// Finds a sprite by the image it shows, for nodes that are looked up without a name. If several
// show the same image, the first is returned.
engine::Sprite* layerSprite(const std::string& image) {
    return layerChild<engine::Sprite>(
        [&image](const engine::Sprite& s) { return s.getImageName() == image; });
}

// The layer's particle system made from `file`.
engine::ParticleSystem* particles(const std::string& file) {
    return layerChild<engine::ParticleSystem>(
        [&file](const engine::ParticleSystem& p) { return p.getFileName() == file; });
}

class Skeleton : public game::test::GameTest {
protected:
    // Starts a probe with the given touch behaviour. The setup has to be assigned before
    // startScene, since the constructor reads it, and the counter is cleared before it too, so
    // that the started scene counts as 1.
    ProbeScene* start(TouchFeedback feedback, TouchClaim claims) {
        // The fourth value names the particle node that the completion step restarts, and the last
        // is the factory the hand-over calls.
        ProbeScene::s_setup = {"scene3.csb", feedback, claims, "ParticleNext", 4, &nextProbe};
        ProbeScene::s_built = 0;
        return startScene<ProbeScene>();
    }
    // Both helpers look in the running layer and dereference the result, so they are for use while
    // a gameplay scene is running.
    static bool clickOn() { return particles("particles/click.plist")->isActive(); }
    static bool trailOn() { return particles("particles/moveParticle.plist")->isActive(); }
    [[nodiscard]] size_t logged(const std::string& line) const {
        const auto lines = logLines();
        // Counts lines that equal the text exactly; a line that merely contains it does not count.
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    // Whether the countdown's call-back has left for the next scene.
    [[nodiscard]] bool handedOver() const { return logged("transition from loading screen") > 0; }
    // The screens entered since the trace was cleared.
    [[nodiscard]] std::vector<std::string> entered() const { return traced("scene", "name"); }
    // Tells the two plays of the selection sound apart by number: the tap on the next indicator
    // makes it 1, the hand-over six seconds later makes it 2.
    [[nodiscard]] size_t selections() const {
        const auto effects = effectsPlayed();
        return static_cast<size_t>(
            std::count(effects.begin(), effects.end(), "sounds/selection.mp3"));
    }
    // A point clear of the home button and the next indicator, so that a touch there goes on to
    // the scene's own steps.
    static constexpr Vec2 kEmptySpot{300, 300};
};

// ---- what every scene puts on screen: the skeleton's own nodes, placed as the game's layout
// fixes them ----

struct SceneFactory {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    engine::Scene* (*create)();
};

class SkeletonLayout : public game::test::GameTest,
                       public ::testing::WithParamInterface<SceneFactory> {};

// Where a node of the skeleton stands once its scene has entered.
struct Placement {
    const char* what;
    // Called inside the checking loop, so that a node that cannot be found fails under its own
    // trace label.
    std::function<engine::Node*()> find;
    Vec2 position;
    Vec2 scale;
    int localZ;
    float globalZ;
    bool visible;
};

TEST_P(SkeletonLayout, TheSkeletonsNodesStandWhereTheLayoutPutsThem) {
    // The device comes first, before the factory builds the scene that is to run on it.
    prepareDevice();
    director().runWithScene(GetParam().create());
    // The cast gives access to getSceneRoot, which the "scene root" row needs, and fails the test
    // early if the layer is of another kind.
    auto* scene = dynamic_cast<GamePlayScene*>(runningLayer());
    ASSERT_NE(scene, nullptr);
    // Both helpers turn a file name into a finder. The stated return type makes the different node
    // classes fit the one function type in Placement.
    const auto sprite = [](const char* image) {
        return [image]() -> engine::Node* { return layerSprite(image); };
    };
    const auto system = [](const char* file) {
        return [file]() -> engine::Node* { return particles(file); };
    };
    const std::vector<Placement> placements = {
        // The band above the top edge: its lower left corner on (0, 640), scaled 9.8 x 10.
        {"black band", sprite("black.png"), {0, 640}, {9.8f, 10}, 20, 0, true},
        {"home button", sprite("home.png"), {33, 595.45f}, {1, 1}, 1, 0, true},
        {"next button", sprite("next.png"), {926.59f, 531.36f}, {1, 1}, 1, 0, false},
        {"rate button", sprite("rateUs.png"), {926.59f, 403.5f}, {1, 1}, 1, 0, false},
        {"sound button's menu",
         [] { return layerChild<engine::Menu>(); },
         {0, 0},
         {1, 1},
         2,
         0,
         true},
        {"click burst", system("particles/click.plist"), {480, 320}, {1, 1}, 6, 0, true},
        {"trail", system("particles/moveParticle.plist"), {480, 320}, {1, 1}, 6, 0, true},
        {"sparkle", system("particles/dressSparkleR.plist"), {480, 320}, {1, 1}, 6, 0, true},
        {"success sparkle",
         system("scenes/particle/successSparkle_fullScreen.plist"),
         {480, 320},
         {1, 1},
         6,
         0,
         true},
        {"scene root", [scene] { return scene->getSceneRoot(); }, {0, 0}, {1, 1}, 0, 0, true},
        {"exit overlay", [] { return layerChild<exitMenu>(); }, {0, 0}, {1, 1}, 30, 10, true},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.what);
        const engine::Node* node = p.find();
        ASSERT_NE(node, nullptr);
        // Values such as 595.45 have no exact float form. Near 595 neighbouring floats lie about
        // 0.00006 apart, so 0.0001 forgives rounding but no visible shift.
        EXPECT_NEAR(node->getPosition().x, p.position.x, 1e-4);
        EXPECT_NEAR(node->getPosition().y, p.position.y, 1e-4);
        EXPECT_FLOAT_EQ(node->getScaleX(), p.scale.x);
        EXPECT_FLOAT_EQ(node->getScaleY(), p.scale.y);
        EXPECT_EQ(node->getLocalZOrder(), p.localZ);
        EXPECT_FLOAT_EQ(node->getGlobalZOrder(), p.globalZ);
        EXPECT_EQ(node->isVisible(), p.visible);
    }
    // Without this anchor the position (0, 640) would name some other point of the band than its
    // corner, and the row above would prove little.
    EXPECT_EQ(layerSprite("black.png")->getAnchorPoint(), Vec2(0, 0)) << "anchored lower left";

    const auto* menu = layerChild<engine::Menu>();
    ASSERT_EQ(menu->getChildren().size(), 1u) << "the sound button alone";
    const engine::Node* button = menu->getChildren().front().get();
    // The same height as the home button and 60 to its right, 33 + 60 = 93.
    EXPECT_NEAR(button->getPosition().x, 93, 1e-4);
    EXPECT_NEAR(button->getPosition().y, 595.45, 1e-4);

    for (const char* file :
         {"particles/click.plist", "particles/moveParticle.plist", "particles/dressSparkleR.plist",
          "scenes/particle/successSparkle_fullScreen.plist"}) {
        // The rows above find these systems visible, so it is being stopped, not hidden, that
        // keeps them from emitting at the start.
        EXPECT_FALSE(particles(file)->isActive()) << file << " waits stopped";
    }
}

// Passes factories, not scenes, so that each test builds its own scene after the device is ready.
// A further scene joins the layout check by adding a row.
INSTANTIATE_TEST_SUITE_P(
    EveryScene, SkeletonLayout,
    ::testing::Values(SceneFactory{"Three", &GamePlaySceneThree::createScene},
                      SceneFactory{"Four", &GamePlaySceneFour::createScene},
                      SceneFactory{"Five", &GamePlaySceneFive::createScene},
                      SceneFactory{"Six", &GamePlaySceneSix::createScene},
                      SceneFactory{"Eight", &GamePlaySceneEight::createScene},
                      SceneFactory{"Nine", &GamePlaySceneNine::createScene},
                      SceneFactory{"Ten", &GamePlaySceneTen::createScene},
                      SceneFactory{"Eleven", &GamePlaySceneEleven::createScene},
                      SceneFactory{"Twelve", &GamePlaySceneTwelve::createScene},
                      SceneFactory{"Thirteen", &GamePlaySceneThirteen::createScene},
                      SceneFactory{"Fourteen", &GamePlaySceneFourteen::createScene},
                      SceneFactory{"Fifteen", &GamePlaySceneFifteen::createScene},
                      SceneFactory{"Sixteen", &GamePlaySceneSixteen::createScene}),
    [](const ::testing::TestParamInfo<SceneFactory>& param) { return param.param.name; });

// ---- the touch prologue ----

struct VariantCase {
    const char* name;
    TouchFeedback feedback;
    // Whether the burst, and below it the trail, must be active while the finger is down.
    bool click;
    bool trail;
};

class SkeletonFeedback : public Skeleton, public ::testing::WithParamInterface<VariantCase> {};

// The touch is taken apart into press, move and cancel, because a whole tap would end with both
// effects stopped and show nothing of the time between.
TEST_P(SkeletonFeedback, ShowsItsBurstAndTrailUntilTheFingerLifts) {
    start(GetParam().feedback, TouchClaim::Always);
    EXPECT_FALSE(clickOn());
    press(kEmptySpot);
    EXPECT_EQ(clickOn(), GetParam().click);
    EXPECT_EQ(trailOn(), GetParam().trail);
    moveTo({320, 310}, 2);
    // Only a variant that shows the trail has to move it to the finger.
    if (GetParam().trail) {
        EXPECT_EQ(particles("particles/moveParticle.plist")->getPosition(), Vec2(320, 310));
    }
    cancel(); // handled as a release
    EXPECT_FALSE(clickOn());
    EXPECT_FALSE(trailOn());
}

INSTANTIATE_TEST_SUITE_P(
    EachVariant, SkeletonFeedback,
    ::testing::Values(VariantCase{"ClickAndTrail", TouchFeedback::ClickAndTrail, true, true},
                      VariantCase{"ClickOnly", TouchFeedback::ClickOnly, true, false},
                      VariantCase{"None", TouchFeedback::None, false, false}),
    [](const ::testing::TestParamInfo<VariantCase>& param) { return param.param.name; });

struct ClaimCase {
    const char* name;
    TouchClaim claims;
    // What the probe's touchSteps returns, set against whether the moves and the end then arrive.
    bool pickUp;
    bool movesArrive;
};

class SkeletonClaims : public Skeleton, public ::testing::WithParamInterface<ClaimCase> {};

// The rows set claim and answer against each other: Always delivers moves although the answer is
// false, Never withholds them although it is true, and only PickUpOnly follows the answer.
TEST_P(SkeletonClaims, OnlyClaimedTouchesGetMovesAndEnds) {
    ProbeScene* scene = start(TouchFeedback::None, GetParam().claims);
    // Early enough after the start, because the answer is read when a touch begins.
    scene->pickUp = GetParam().pickUp;
    drag(kEmptySpot, {400, 400}, 1);
    // The lists are compared whole, so a second "moved" or an "ended" without a claim would fail
    // as well.
    const std::vector<std::string> expected =
        GetParam().movesArrive ? std::vector<std::string>{"intro", "began", "moved", "ended"}
                               : std::vector<std::string>{"intro", "began"};
    EXPECT_EQ(scene->seen, expected);
}

INSTANTIATE_TEST_SUITE_P(
    EachClaim, SkeletonClaims,
    ::testing::Values(ClaimCase{"Always", TouchClaim::Always, false, true},
                      ClaimCase{"PickUpOnlyWithoutAPickUp", TouchClaim::PickUpOnly, false, false},
                      ClaimCase{"PickUpOnlyWithAPickUp", TouchClaim::PickUpOnly, true, true},
                      ClaimCase{"Never", TouchClaim::Never, true, false}),
    [](const ::testing::TestParamInfo<ClaimCase>& param) { return param.param.name; });

TEST_F(Skeleton, WhileTheExitOverlayOwnsInputATouchDoesNothingAtAll) {
    ProbeScene* scene = start(TouchFeedback::ClickAndTrail, TouchClaim::Always);
    // The flag is set by hand, which puts the scene in the state of an open exit dialog without
    // opening one.
    engine::SettingsStore::instance().setBool(keys::kTouchStateParentScene, true);
    tap("home");
    tapAt(kEmptySpot);
    EXPECT_FALSE(clickOn());
    EXPECT_EQ(scene->seen, std::vector<std::string>{"intro"});
    EXPECT_EQ(runningScreen(), "ProbeScene");
    // Leaving for the main menu takes less than a second in the home tests, so a change started by
    // the tap would show by now.
    tickSeconds(1);
    EXPECT_EQ(runningScreen(), "ProbeScene");
}

TEST_F(Skeleton, AClosedSceneGateIgnoresTouches) {
    ProbeScene* scene = start(TouchFeedback::ClickAndTrail, TouchClaim::Always);
    // A different flag from the exit overlay's. With it false the touch is dropped before
    // touchSteps, so not even "began" is logged.
    engine::SettingsStore::instance().setBool(keys::kTouchState, false);
    tapAt(kEmptySpot);
    EXPECT_EQ(scene->seen, std::vector<std::string>{"intro"});
}

// ---- the home button ----

class SkeletonHome : public Skeleton, public ::testing::WithParamInterface<double> {};

TEST_P(SkeletonHome, LeavesForANewMainMenu) {
    ProbeScene* scene = start(TouchFeedback::ClickAndTrail, TouchClaim::Always);
    tickSeconds(GetParam());
    tap("home");
    // Still active after the whole tap, because the listeners are gone before the release could
    // stop the burst.
    EXPECT_TRUE(clickOn()) << "feedback comes before the home test";
    EXPECT_EQ(effectsPlayed().back(), "sounds/selection.mp3");
    EXPECT_EQ(trace().count("stop-effects"), 1u);
    // Even with TouchClaim::Always this second tap must leave no trace in the list, although the
    // old scene may still be showing.
    tapAt(kEmptySpot);
    EXPECT_EQ(scene->seen, std::vector<std::string>{"intro"})
        << "the scene's listeners are gone at once";
    EXPECT_TRUE(tickUntil([] { return runningScreen() == "MainMenu"; }, 1));
}

// At once, while a scene plays, and long after its intro.
INSTANTIATE_TEST_SUITE_P(FromAnyState, SkeletonHome, ::testing::Values(0.0, 3.0, 12.0),
                         [](const ::testing::TestParamInfo<double>& param) {
                             // Cut to whole seconds because a test name may not contain a decimal
                             // point: 3.0 gives "After3s".
                             return "After" + std::to_string(static_cast<int>(param.param)) + "s";
                         });

// Three seconds into the countdown, half of it is left. The further six seconds at the end run
// well past the moment the hand-over was due, so a countdown that had survived would show.
TEST_F(Skeleton, HomeDuringTheCountdownLeavesAtOnce) {
    ProbeScene* scene = start(TouchFeedback::None, TouchClaim::Always);
    scene->complete();
    tap("nextIndi");
    tickSeconds(3);
    tap("home");
    EXPECT_TRUE(tickUntil([] { return runningScreen() == "MainMenu"; }, 1));
    tickSeconds(6);
    EXPECT_EQ(runningScreen(), "MainMenu") << "the pending hand-over died with its scene";
    EXPECT_EQ(ProbeScene::s_built, 1) << "no next scene was built";
}

// ---- the completion step and the hand-over ----

TEST_F(Skeleton, TheCompletionStepShowsAndShakesTheNextIndicator) {
    ProbeScene* scene = start(TouchFeedback::None, TouchClaim::Always);
    engine::Node* next = mustFind("nextIndi");
    // This is the node named in the setup that start assigns.
    auto* particle = dynamic_cast<engine::ParticleSystem*>(mustFind("ParticleNext"));
    ASSERT_NE(particle, nullptr);
    // The indicator has to start hidden, or its being visible later would not be the completion
    // step's doing.
    ASSERT_FALSE(next->isVisible());
    particle->stopSystem(); // so that its restart shows

    scene->complete();
    EXPECT_TRUE(next->isVisible());
    EXPECT_TRUE(particle->isActive());
    EXPECT_EQ(effectsPlayed().back(), "sounds/completion.mp3");
    // Sideways by 7 points, a half swing of 0.25 s.
    testing_support::expectShake(next, 7, 0, 0.5);
}

// Follows the indicator through its three states: hidden before completion, shown, and hidden
// again by the tap. Only in the middle state does a tap on it start the hand-over.
TEST_F(Skeleton, TheNextIndicatorHandsOverOnceAndOnlyWhenShown) {
    ProbeScene* scene = start(TouchFeedback::None, TouchClaim::Always);
    engine::Node* next = mustFind("nextIndi");
    tap("nextIndi");
    EXPECT_EQ(scene->seen, (std::vector<std::string>{"intro", "began", "ended"}))
        << "a hidden indicator is an ordinary touch";
    EXPECT_EQ(layerChild<GamePlaySceneLoading>(), nullptr);

    scene->complete();
    // Drops the entries of the earlier tap, so that an empty list speaks for the next tap alone.
    scene->seen.clear();
    tap("nextIndi");
    EXPECT_TRUE(scene->seen.empty()) << "the hand-over does not reach the scene's steps";
    EXPECT_FALSE(next->isVisible());
    EXPECT_EQ(selections(), 1u);
    const auto* loading = layerChild<GamePlaySceneLoading>();
    ASSERT_NE(loading, nullptr) << "the loading overlay is up";
    EXPECT_EQ(loading->getPosition(), Vec2(0, 0));
    // At 20 the loading overlay covers the buttons and particles, which lie at 1 to 6, yet stays
    // under the exit overlay at 30.
    EXPECT_EQ(loading->getLocalZOrder(), 20);
    // The tap above has hidden the indicator, so the same spot is an ordinary touch once more and
    // reaches the steps.
    tapAt(centreOf(next));
    EXPECT_EQ(scene->seen, (std::vector<std::string>{"began", "ended"})) << "no second hand-over";
}

TEST_F(Skeleton, SixSecondsAfterTheNextIndicatorTheNextSceneIsBuilt) {
    ProbeScene* scene = start(TouchFeedback::None, TouchClaim::Always);
    scene->complete();
    tap("nextIndi");
    const size_t stopsBefore = trace().count("stop-effects");

    startClock();
    tickTo(6, -1);
    EXPECT_EQ(ProbeScene::s_built, 1) << "a frame before 6 s: no next scene yet";
    EXPECT_EQ(logged("transition from loading screen"), 0u);
    EXPECT_EQ(trace().count("stop-effects"), stopsBefore);
    EXPECT_EQ(selections(), 1u);

    tickTo(6);
    EXPECT_EQ(ProbeScene::s_built, 2) << "at 6 s the next scene is built";
    EXPECT_EQ(logged("transition from loading screen"), 1u);
    EXPECT_EQ(trace().count("stop-effects"), stopsBefore + 1);
    EXPECT_EQ(selections(), 2u);
    scene->seen.clear();
    tapAt(kEmptySpot);
    EXPECT_TRUE(scene->seen.empty()) << "the outgoing scene's listeners are gone at once";

    EXPECT_TRUE(
        tickUntil([scene] { return runningLayer() != scene && !director().isInTransition(); }, 1));
    EXPECT_EQ(ProbeScene::s_built, 2);
    EXPECT_NE(dynamic_cast<ProbeScene*>(runningLayer()), nullptr);
}

// The back key during the countdown: the hand-over waits while the exit dialog is up, whatever
// the countdown says, and goes in the frame the dialog has closed (by back or by "no"), so that
// the next scene enters with nothing holding off its touches.
class SkeletonExitDuringCountdown : public Skeleton, public ::testing::WithParamInterface<bool> {};

// Counts frames against the countdown's 180: the dialog opens after 150, 29 more reach the last
// frame before the end, and one more reaches the end. Two further seconds show that the hand-over
// is held back, not just late by a frame.
TEST_P(SkeletonExitDuringCountdown, TheHandOverWaitsWhileTheDialogIsUpAndGoesAsSoonAsItHasClosed) {
    const bool byNo = GetParam();
    ProbeScene* scene = start(TouchFeedback::None, TouchClaim::Always);
    scene->complete();
    tap("nextIndi");
    tickFrames(150);
    // Opens the dialog here; the same key closes it again in the "ByBack" run.
    key(engine::KeyCode::KEY_BACK); // in 5 s of the 6 s countdown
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
    // The dialog takes 15 frames, half a second, to close. After 14 the flag is still set and the
    // hand-over still waits.
    tickFrames(14);
    EXPECT_FALSE(handedOver()) << "a frame before the dialog has closed";
    // The default is the opposite of the expected value, here and two checks below, so a flag that
    // was never stored fails the test.
    EXPECT_TRUE(engine::SettingsStore::instance().getBool(keys::kTouchStateParentScene, false));
    tickFrames(1);
    EXPECT_FALSE(engine::SettingsStore::instance().getBool(keys::kTouchStateParentScene, true));
    EXPECT_TRUE(handedOver()) << "in the frame the dialog has closed";
    EXPECT_EQ(ProbeScene::s_built, 2) << "the next scene is built in that frame";

    ASSERT_TRUE(tickUntil([scene] { return runningLayer() != scene; }, 1));
    // Gives the new scene time to settle before it is touched.
    tickSeconds(0.5);
    auto* next = dynamic_cast<ProbeScene*>(runningLayer());
    ASSERT_NE(next, nullptr);
    tapAt(kEmptySpot);
    // The new scene is built from the same static setup, so it claims every touch and logs the end
    // too.
    EXPECT_EQ(next->seen, (std::vector<std::string>{"intro", "began", "ended"}))
        << "the next scene takes touches";
}

INSTANTIATE_TEST_SUITE_P(ClosedByBackOrNo, SkeletonExitDuringCountdown, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return std::string(param.param ? "ByNo" : "ByBack");
                         });

// Home in the last moments of the countdown, while the fade to the main menu still shows the
// scene being left (and runs its loading overlay): the main menu comes and stays.
class SkeletonLateHome : public Skeleton, public ::testing::WithParamInterface<int> {};

TEST_P(SkeletonLateHome, HomeLateInTheCountdownEndsOnTheMainMenu) {
    const int framesLeft = GetParam();
    ProbeScene* scene = start(TouchFeedback::None, TouchClaim::Always);
    scene->complete();
    tap("nextIndi");
    startClock();
    tickTo(6, -framesLeft);
    m_trace.clear();
    tap("home");
    tickTo(6, -1);
    EXPECT_FALSE(handedOver()) << "a frame before the countdown's end";
    tickTo(6);
    EXPECT_FALSE(handedOver()) << "at the countdown's end";
    tickSeconds(2);
    EXPECT_EQ(runningScreen(), "MainMenu");
    EXPECT_EQ(entered(), std::vector<std::string>{"MainMenu"});
    EXPECT_EQ(ProbeScene::s_built, 1) << "no next scene was built";
}

INSTANTIATE_TEST_SUITE_P(FramesBeforeTheEnd, SkeletonLateHome, ::testing::Values(1, 4, 7),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::to_string(param.param) + "FramesLeft";
                         });

TEST_F(Skeleton, EveryEntryAsksForOneInterstitial) {
    start(TouchFeedback::None, TouchClaim::Always);
    EXPECT_EQ(messagesNamed("loadAdMobInterstitial"), 1u);
    // Replaces the scene directly, without the next indicator, so the second request comes from
    // the entry and not from a hand-over. The one-second wait outlasts the half-second transition.
    director().replaceScene(ProbeScene::createScene(), 0.5);
    tickSeconds(1);
    EXPECT_EQ(messagesNamed("loadAdMobInterstitial"), 2u);
}

} // namespace

/*
 * Plays the scene in which three pipes are dragged to an inlet and a machine then runs. After the
 * intro the pipes are armed; a picked-up pipe follows the finger, fits at the move that takes the
 * finger into the inlet, and slides to its place in half a second. The third fit, whichever pipe
 * it is, starts the machine. The cases share armPipes(), bringUnderInlet() and fit(), and must
 * call armPipes() first, as touches before that are refused.
 */
#include "game/scenes/play/GamePlaySceneFive.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "support/engine/ShakeCheck.h"
#include "support/game/StepSceneTest.h"

#include <string>
#include <vector>

namespace {

using engine::Vec2;

constexpr const char* kSelection = "sounds/selection.mp3";
constexpr const char* kFitted = "sounds/scene4/zoom in out.mp3";
constexpr const char* kMachine = "sounds/plenwick/machine.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";
// Just below the inlet's area "rect", and inside it.
constexpr Vec2 kBelowInlet{465, 120};
constexpr Vec2 kInInlet{465, 185};

// rest is where the pipe stands before it is picked up and where it returns if let go outside;
// fitted is where it ends up in the inlet.
struct PipePlace {
    const char* pipe;
    Vec2 rest;
    Vec2 fitted;
};
// The order matters: the cases below use kPipes[0] for "leftPipe".
const std::vector<PipePlace> kPipes = {{"leftPipe", {384.44f, 58.22f}, {397.33f, 166.52f}},
                                       {"rightPipe", {565.2f, 75.51f}, {503.31f, 177.79f}},
                                       {"centerPipe", {462.91f, 63.05f}, {442.29f, 161.89f}}};

class Pipes : public game::test::StepSceneTest {
protected:
    void SetUp() override {
        StepSceneTest::SetUp();
        startScene<GamePlaySceneFive>();
        installClaimProbe();
    }
    // The intro takes 6.67 s. Until then a touch on a pipe is left unclaimed.
    void armPipes() { tickFrames(frames(6.67)); }
    static bool visible(const char* name) { return mustFind(name)->isVisible(); }
    static bool sounding(const char* path) {
        return engine::AudioEngine::instance().recorder()->isSounding(path);
    }
    // Picks the pipe up and brings the finger just below the inlet; the next move fits it.
    void bringUnderInlet(const char* pipe) {
        press(pipe);
        moveTo(kBelowInlet);
    }
    void fit(const char* pipe) {
        bringUnderInlet(pipe);
        // This move does the fitting; the release after it has no part in it. The slide to the
        // fitted place is not waited for, so a caller that needs it finished must tick 0.5 s more.
        moveTo(kInInlet);
        release();
    }
};

TEST_F(Pipes, ThePipesWaitForTheIntroAndTheShakingHand) {
    EXPECT_EQ(animationsPlayed().front(), "ani1");
    struct State {
        bool hand;
    };
    // A row of walk() gives a time in seconds, the state expected before it and the state from it
    // on.
    walk<State>({{6.67, {false}, {true}}}, [this](const State& s, const std::string& when) {
        EXPECT_EQ(visible("hand1"), s.hand) << when;
        // Tapped only while the hand is hidden. Once it shows, the same tap would pick the pipe up
        // and play the selection sound.
        if (!s.hand) {
            const int unclaimed = unclaimedTouches();
            tap("leftPipe");
            EXPECT_EQ(count(kSelection), 0u) << when;
            EXPECT_EQ(unclaimedTouches(), unclaimed + 1) << when;
        }
    });
    EXPECT_FALSE(visible("hand2"));
    // Sideways by 7 points, a half swing of 0.25 s.
    testing_support::expectShake(mustFind("hand1"), 7, 0, 0.5);
}

class PipesEachPipe : public Pipes, public ::testing::WithParamInterface<PipePlace> {};

TEST_P(PipesEachPipe, EachPipeIsPickedUpFollowsTheFingerAndFitsWhenTheFingerEntersTheInlet) {
    const PipePlace& p = GetParam();
    armPipes();
    const int unclaimed = unclaimedTouches();
    press(p.pipe);
    EXPECT_EQ(unclaimedTouches(), unclaimed) << p.pipe << " claims its touch";
    EXPECT_EQ(count(kSelection), 1u) << p.pipe;
    EXPECT_FALSE(visible("hand1")) << p.pipe;
    EXPECT_TRUE(visible("hand2")) << p.pipe;
    moveTo(kBelowInlet);
    // Here the pipe already overlaps the inlet while the finger is still below it, at y = 120, so
    // the next check shows that the finger decides and not the pipe's box.
    EXPECT_EQ(mustFind(p.pipe)->getPosition(), kBelowInlet) << p.pipe;
    EXPECT_EQ(count(kFitted), 0u) << p.pipe << ": its box in the inlet does not fit it";
    moveTo(kInInlet);
    EXPECT_EQ(count(kFitted), 1u) << p.pipe;
    EXPECT_FALSE(visible("hand2")) << p.pipe;
    moveTo({700, 300});
    release();
    // Letting a held pipe go adds one stop, so an unchanged count means the scene had dropped the
    // pipe when it fitted.
    EXPECT_EQ(stops(), 0u) << p.pipe << ": a fitted pipe is no longer held";
    tickFrames(frames(0.5));
    EXPECT_TRUE(standsAt(p.pipe, p.fitted)) << p.pipe;
    EXPECT_TRUE(visible("hand1")) << p.pipe;
    EXPECT_FALSE(played("ani2")) << p.pipe << ": two pipes are still to come";
}

INSTANTIATE_TEST_SUITE_P(Pipes, PipesEachPipe, ::testing::ValuesIn(kPipes),
                         [](const ::testing::TestParamInfo<PipePlace>& param) {
                             return std::string(param.param.pipe);
                         });

// Three of the six possible orders, chosen so that each pipe comes last once. The instances are
// named after the last pipe, so two orders with the same end would clash.
const std::vector<std::vector<const char*>> kOrders = {{"centerPipe", "leftPipe", "rightPipe"},
                                                       {"leftPipe", "rightPipe", "centerPipe"},
                                                       {"rightPipe", "centerPipe", "leftPipe"}};

class PipesLastPipe : public Pipes,
                      public ::testing::WithParamInterface<std::vector<const char*>> {};

TEST_P(PipesLastPipe, TheMachineStartsAtTheMoveThatFitsTheLastPipeInAnyOrder) {
    const std::vector<const char*>& order = GetParam();
    armPipes();
    const std::string what = std::string("last ") + order[2];
    fit(order[0]);
    fit(order[1]);
    // Lets the slides of the first two pipes finish, so a machine started by their arrival would
    // show here.
    tickSeconds(1);
    EXPECT_FALSE(played("ani2")) << what;
    bringUnderInlet(order[2]);
    EXPECT_FALSE(played("ani2")) << what;
    EXPECT_FALSE(sounding(kMachine)) << what;
    moveTo(kInInlet);
    EXPECT_EQ(plays("ani2"), 1u) << what;
    const auto sounds = engine::AudioEngine::instance().recorder()->soundingEffects();
    ASSERT_FALSE(sounds.empty()) << what;
    // The newest effect must be the machine's loop, started on the same move that fitted the pipe
    // and not after its slide.
    EXPECT_EQ(sounds.back().path, kMachine) << what;
    EXPECT_TRUE(sounds.back().loop) << what;
    EXPECT_FALSE(visible("hand1")) << what;
    EXPECT_FALSE(visible("hand2")) << what;
    moveTo({700, 300});
    release();
    // Moving on and letting go after the fit must not start the animation a second time.
    EXPECT_EQ(plays("ani2"), 1u) << what << ": the machine starts once";
}

INSTANTIATE_TEST_SUITE_P(AnyOrder, PipesLastPipe, ::testing::ValuesIn(kOrders),
                         [](const ::testing::TestParamInfo<std::vector<const char*>>& param) {
                             return std::string("Last") + param.param[2];
                         });

TEST_F(Pipes, AFittedPipeCannotBePickedUpAgain) {
    armPipes();
    fit("leftPipe");
    tickFrames(frames(0.5));
    const int unclaimed = unclaimedTouches();
    press("leftPipe");
    EXPECT_EQ(unclaimedTouches(), unclaimed + 1);
    EXPECT_EQ(count(kSelection), 1u);
    // Tries to drag the pipe away. The last check would find it off its fitted place if the press
    // had taken hold.
    moveTo({700, 300});
    release();
    EXPECT_TRUE(standsAt("leftPipe", kPipes[0].fitted));
}

TEST_F(Pipes, TheLastPipeShowsItsHandUntilTheMachineHidesItThenTheMachineRunsToTheEnd) {
    armPipes();
    fit("leftPipe");
    fit("rightPipe");
    // Outlasts the first two slides, so two completion sounds are already counted when the walk
    // begins.
    tickSeconds(1);
    bringUnderInlet("centerPipe");
    moveTo(kInInlet); // fits the last pipe: the machine starts
    struct State {
        bool hand1;
        size_t completions;
        bool machine;
        bool cheered;
        bool done;
    };
    // Times run from the last fit. The pipe arrives at 0.5 s with the third completion sound and
    // shows the hand, which the machine hides 0.16 s later. At 6.66 s the machine's sound gives
    // way to the cheer, and half a second on, at 7.16 s, the next button comes with the fourth
    // completion sound.
    walk<State>({{0.5, {false, 2, true, false, false}, {true, 3, true, false, false}},
                 {0.66, {true, 3, true, false, false}, {false, 3, true, false, false}},
                 {6.66, {false, 3, true, false, false}, {false, 3, false, true, false}},
                 {7.16, {false, 3, false, true, false}, {false, 4, false, true, true}}},
                [this](const State& s, const std::string& when) {
                    EXPECT_EQ(visible("hand1"), s.hand1) << when;
                    EXPECT_FALSE(visible("hand2")) << when;
                    EXPECT_EQ(count(kCompletion), s.completions) << when;
                    EXPECT_EQ(sounding(kMachine), s.machine) << when;
                    EXPECT_EQ(count("sounds/cheer.mp3"), s.cheered ? 1u : 0u) << when;
                    EXPECT_EQ(visible("nextIndi"), s.done) << when;
                });
    EXPECT_EQ(effectsPlayed().back(), kCompletion);

    tap("nextIndi");
    tickSeconds(6);
    EXPECT_TRUE(tickUntil([] { return runningScreen() == "GamePlaySceneSix"; }, 1));
}

TEST_F(Pipes, APipeLetGoOutsideTheInletSlidesBackAndStaysArmed) {
    armPipes();
    // A cancelled touch must act like a release. The second round picks up the pipe that the first
    // sent back, which also shows that it stayed armed.
    for (const bool cancelled : {false, true}) {
        press("leftPipe");
        moveTo({800, 100}, 20); // across the floor, below the inlet
        const size_t stopsBefore = stops();
        cancelled ? cancel() : release();
        EXPECT_EQ(stops(), stopsBefore + 1);
        struct State {
            bool home;
            bool hand1;
        };
        // The slide home takes 0.5 s, and the two hands swap on the frame it ends: "hand2" shows
        // until then, "hand1" after.
        walk<State>({{0.5, {false, false}, {true, true}}},
                    [](const State& s, const std::string& when) {
                        EXPECT_EQ(standsAt("leftPipe", kPipes[0].rest), s.home) << when;
                        EXPECT_EQ(visible("hand1"), s.hand1) << when;
                        EXPECT_EQ(visible("hand2"), !s.hand1) << when;
                    });
    }
    EXPECT_EQ(count(kFitted), 0u);
    fit("leftPipe");
    EXPECT_EQ(count(kFitted), 1u) << "it can still be fitted";
}

TEST_F(Pipes, ATouchThatMissesEveryPipeStartsNoDragAndIsNotClaimed) {
    armPipes();
    const int unclaimed = unclaimedTouches();
    press(Vec2{700, 40});
    EXPECT_EQ(unclaimedTouches(), unclaimed + 1);
    // The finger crosses a pipe and then enters the inlet. As a pipe is picked up only by the
    // press itself, neither move may start a drag or a fit.
    moveTo(kPipes[0].rest, 5);
    moveTo(kInInlet, 5);
    release();
    EXPECT_EQ(count(kSelection), 0u);
    EXPECT_EQ(count(kFitted), 0u);
    EXPECT_TRUE(visible("hand1"));
    EXPECT_FALSE(visible("hand2"));
    for (const PipePlace& p : kPipes) {
        // Compared exactly, since a pipe that was never touched must not have moved at all.
        EXPECT_EQ(mustFind(p.pipe)->getPosition(), p.rest) << p.pipe;
    }
}

} // namespace

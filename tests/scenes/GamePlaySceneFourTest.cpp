#include "game/scenes/play/GamePlaySceneFour.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/Timeline.h"
#include "engine/input/KeyCode.h"
#include "game/app/StoredKeys.h"
#include "support/engine/CaseName.h"
#include "support/engine/ShakeCheck.h"
#include "support/game/StepSceneTest.h"

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Vec2;

constexpr const char* kSoapRub = "sounds/scene4/soap rub.mp3";
constexpr const char* kTowelRub = "sounds/scene4/towel.mp3";
constexpr const char* kShower = "sounds/scene4/shower.mp3";
constexpr const char* kSelection = "sounds/selection.mp3";
// Two finger points over the cow, inside "rect": a dragged foam or towel there touches it.
constexpr Vec2 kOverCow[] = {{450, 290}, {460, 300}};
// Two finger points from which neither touches "rect".
constexpr Vec2 kOffCow[] = {{700, 580}, {760, 600}};

class Washing : public game::test::StepSceneTest {
protected:
    void SetUp() override {
        StepSceneTest::SetUp();
        startScene<GamePlaySceneFour>();
        for (const char* item : {"foam_2", "napkin_4"}) {
            m_homes[item] = mustFind(item)->getPosition();
        }
    }
    // Where an item slides back to when it is let go or done: where the pack places it.
    [[nodiscard]] Vec2 home(const std::string& item) const { return m_homes.at(item); }
    static engine::Timeline& timeline() {
        return *dynamic_cast<GamePlayScene*>(runningLayer())->getSceneTimeline();
    }
    // Events of that kind on the scene's timeline (overlays hold timelines of their own).
    [[nodiscard]] size_t sceneTimelineEvents(const char* kind) const {
        size_t n = 0;
        for (const engine::TraceEvent& event : trace().ofKind(kind)) {
            n += event.field("file").asString() == "scene4.csb" ? 1 : 0;
        }
        return n;
    }
    static int opacity(const std::string& name) { return mustFind(name)->getOpacity(); }
    static bool sounding(const char* path) {
        return engine::AudioEngine::instance().recorder()->isSounding(path);
    }
    // `moves` moves of the held item over the cow, each one a qualifying rub.
    void rub(int moves) {
        for (int i = 0; i < moves; ++i) {
            moveTo(kOverCow[i % 2]);
        }
    }
    // Plays the foam stage through and taps the shower on as soon as it is armed.
    void finishFoam() {
        press("foam_2");
        rub(251);
        release();
        tickFrames(frames(0.5));
    }
    void reachTowel() {
        finishFoam();
        tap("pipe");
        tickFrames(frames(3.67));
    }

private:
    std::map<std::string, Vec2> m_homes;
};

TEST_F(Washing, TheFoamHintLoopsFromTheStartAndOnlyTheFoamAnswers) {
    ASSERT_FALSE(animationsPlayed().empty());
    EXPECT_EQ(animationsPlayed().front(), "ani1");
    EXPECT_TRUE(timeline().isLooping());
    // Neither tap may open its stage early or disturb the looping hint.
    tap("pipe");
    tap("napkin_4");
    EXPECT_EQ(count(kSelection), 0u) << "the pipe and the towel wait for the foam";
    EXPECT_FALSE(sounding(kShower));
    EXPECT_TRUE(timeline().isPlaying());
    EXPECT_EQ(sceneTimelineEvents("anim-hold"), 0u);
}

TEST_F(Washing, ADragThatNeverTouchesTheCowRaisesNothing) {
    press("foam_2");
    moveTo({100, 500}, 120); // over the pipe and along the top, clear of "rect"
    moveTo({880, 460}, 120);
    release();
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(opacity("WashingBubble" + std::to_string(i)), 0) << i;
    }
    EXPECT_EQ(count(kSoapRub), 0u);
}

struct RubCase {
    const char* item;
    int heldFrame;
    const char* gauge; // the node whose opacity is the progress
    int start;         // its opacity when the stage begins
    int doneAt;        // the qualifying move that finds the stage done
    int gaugeWhenDone;
    std::vector<std::string> doneSounds;
    const char* hint;
};

// The foam raises the bubbles from the pack's 0 and is done at the move that reads 250 (250
// raising moves, then that one); the towel lowers the drops from the shower's 255 and is done at
// the move that reads 20 (235 lowering moves, then that one).
const std::vector<RubCase> kRubCases = {
    {.item = "foam_2",
     .heldFrame = 100,
     .gauge = "WashingBubble1",
     .start = 0,
     .doneAt = 251,
     .gaugeWhenDone = 250,
     .doneSounds = {"sounds/scene4/stylish.mp3", "sounds/completion.mp3"},
     .hint = "ani1"},
    {.item = "napkin_4",
     .heldFrame = 380,
     .gauge = "drops",
     .start = 255,
     .doneAt = 236,
     .gaugeWhenDone = 20,
     .doneSounds = {"sounds/scene4/so different.mp3", "sounds/cheer.mp3"},
     .hint = "ani4"},
};

class WashingStages : public Washing {
protected:
    // Expects a freshly started scene: the foam is ready at once, while the towel needs the two
    // stages before it.
    void reach(const RubCase& c) {
        if (std::string(c.item) == "napkin_4") {
            reachTowel();
        }
        // A failed ASSERT leaves only this helper; the calling test records the failure and goes
        // on.
        ASSERT_EQ(opacity(c.gauge), c.start);
    }
};

class WashingEachItem : public WashingStages, public ::testing::WithParamInterface<RubCase> {};

TEST_P(WashingEachItem, APickUpHoldsTheTimelineOnItsStillFrameAndTheItemFollowsTheFinger) {
    const RubCase& c = GetParam();
    reach(c);
    // By the towel stage the foam and the pipe have each played this sound, so only the difference
    // counts.
    const size_t selections = count(kSelection);
    press(c.item);
    EXPECT_EQ(count(kSelection), selections + 1) << c.item;
    EXPECT_FALSE(timeline().isPlaying()) << c.item;
    EXPECT_EQ(timeline().getCurrentFrame(), c.heldFrame) << c.item;
    moveTo({700, 560}, 3);
    EXPECT_EQ(mustFind(c.item)->getPosition(), Vec2(700, 560)) << c.item;
}

INSTANTIATE_TEST_SUITE_P(Items, WashingEachItem, ::testing::ValuesIn(kRubCases),
                         [](const ::testing::TestParamInfo<RubCase>& param) {
                             return testing_support::caseName(param.param.item);
                         });

class WashingEachStage : public WashingStages, public ::testing::WithParamInterface<RubCase> {};

TEST_P(WashingEachStage, EachStageIsDoneAtItsOwnQualifyingMove) {
    const RubCase& c = GetParam();
    reach(c);
    press(c.item);
    rub(c.doneAt - 1);
    EXPECT_EQ(opacity(c.gauge), c.gaugeWhenDone) << c.item;
    const size_t stopsBefore = stops();
    EXPECT_EQ(count(c.doneSounds[0]), 0u) << c.item;
    rub(1);
    EXPECT_EQ(opacity(c.gauge), c.gaugeWhenDone) << "the done move changes nothing";
    EXPECT_EQ(stops(), stopsBefore + 1) << c.item;
    const auto effects = effectsPlayed();
    ASSERT_GE(effects.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(effects.end() - 2, effects.end()), c.doneSounds);
    rub(10);
    EXPECT_NE(mustFind(c.item)->getPosition(), kOverCow[1]) << "no longer held";
    release();
    EXPECT_EQ(stops(), stopsBefore + 1) << "the release after the end lets go of nothing";
    tickFrames(frames(0.5));
    EXPECT_TRUE(standsAt(c.item, home(c.item))) << c.item;
    const size_t selections = count(kSelection);
    tap(c.item);
    EXPECT_EQ(count(kSelection), selections) << "a finished item is not picked up again";
}

INSTANTIATE_TEST_SUITE_P(Items, WashingEachStage, ::testing::ValuesIn(kRubCases),
                         [](const ::testing::TestParamInfo<RubCase>& param) {
                             return testing_support::caseName(param.param.item);
                         });

struct RubSound {
    const char* item;
    const char* sound;
};

class WashingRubSound : public WashingStages, public ::testing::WithParamInterface<RubSound> {};

TEST_P(WashingRubSound, TheRubSoundComesEveryThirtiethQualifyingMoveOfOneHold) {
    const char* sound = GetParam().sound;
    // The result is dereferenced unchecked, so each item in the sound suite needs a row in
    // kRubCases.
    const RubCase& c = *std::find_if(kRubCases.begin(), kRubCases.end(), [](const RubCase& r) {
        return std::string(r.item) == GetParam().item;
    });
    reach(c);
    press(c.item);
    rub(29);
    EXPECT_EQ(count(sound), 0u) << c.item;
    // They neither add to the count of 29 nor clear it, so the next move over the cow is the 30th.
    for (int off = 0; off < 5; ++off) { // moves off the cow do not count
        moveTo(kOffCow[off % 2]);
    }
    rub(1);
    EXPECT_EQ(count(sound), 1u) << c.item << " at move 30";
    rub(29);
    EXPECT_EQ(count(sound), 1u) << c.item;
    rub(1);
    EXPECT_EQ(count(sound), 2u) << c.item << " at move 60";
    rub(15);
    release(); // 75 moves: a count that went on would sound at the 15th move of the next hold
    press(c.item);
    rub(29);
    EXPECT_EQ(count(sound), 2u) << c.item << ": the release started the count again";
    rub(1);
    EXPECT_EQ(count(sound), 3u) << c.item;
}

INSTANTIATE_TEST_SUITE_P(Items, WashingRubSound,
                         ::testing::Values(RubSound{"foam_2", kSoapRub},
                                           RubSound{"napkin_4", kTowelRub}),
                         [](const ::testing::TestParamInfo<RubSound>& param) {
                             return testing_support::caseName(param.param.item);
                         });

class WashingLetGo : public WashingStages,
                     public ::testing::WithParamInterface<std::tuple<RubCase, bool>> {};

TEST_P(WashingLetGo, ALetGoSlidesHomeRestartsTheHintAndKeepsTheProgress) {
    const RubCase& c = std::get<0>(GetParam());
    const bool cancelled = std::get<1>(GetParam());
    reach(c);
    const std::string what = std::string(c.item) + (cancelled ? " cancelled" : " released");
    press(c.item);
    rub(40);
    const int progress = opacity(c.gauge);
    EXPECT_EQ(progress, c.start + (c.start == 0 ? 40 : -40)) << what;
    const size_t stopsBefore = stops();
    const size_t hints = plays(c.hint);
    cancelled ? cancel() : release();
    EXPECT_EQ(stops(), stopsBefore + 1) << what;
    startClock();
    tickTo(0.5, -1);
    EXPECT_FALSE(standsAt(c.item, home(c.item))) << what;
    EXPECT_EQ(plays(c.hint), hints) << what;
    tickTo(0.5);
    EXPECT_TRUE(standsAt(c.item, home(c.item))) << what;
    EXPECT_EQ(plays(c.hint), hints + 1) << what;
    EXPECT_TRUE(timeline().isLooping()) << what;
    EXPECT_EQ(opacity(c.gauge), progress) << what;

    press(c.item);
    rub(29);
    EXPECT_EQ(opacity(c.gauge), progress + (c.start == 0 ? 29 : -29))
        << what << ": it goes on from where it was";
}

INSTANTIATE_TEST_SUITE_P(ItemsReleasedOrCancelled, WashingLetGo,
                         ::testing::Combine(::testing::ValuesIn(kRubCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<RubCase, bool>>& param) {
                             return testing_support::caseName(std::get<0>(param.param).item) +
                                    (std::get<1>(param.param) ? "Cancelled" : "Released");
                         });

// A rub already going when the back key opens the exit dialog stops there: its moves count
// nothing behind the dialog, the foam goes home as after a let-go, and once the dialog has
// closed the rub goes on from the progress it had.
TEST_F(Washing, ARubBehindTheExitDialogCountsNothing) {
    press("foam_2");
    rub(40);
    EXPECT_EQ(opacity("WashingBubble1"), 40) << "the moves before the dialog count";
    EXPECT_EQ(count(kSoapRub), 1u);
    key(engine::KeyCode::KEY_BACK);
    ASSERT_TRUE(settings().getBool(keys::kTouchStateParentScene, false));
    rub(25);
    EXPECT_EQ(opacity("WashingBubble1"), 40) << "the moves behind it do not";
    EXPECT_EQ(count(kSoapRub), 1u) << "no rub sound at the 60th move";
    release();
    const Vec2 foamHome = home("foam_2");
    walk<bool>({{0.5, false, true}}, [foamHome](bool back, const std::string& when) {
        EXPECT_EQ(standsAt("foam_2", foamHome), back) << when;
    });

    key(engine::KeyCode::KEY_BACK);
    tickSeconds(0.6);
    ASSERT_FALSE(settings().getBool(keys::kTouchStateParentScene, false));
    press("foam_2");
    rub(1);
    EXPECT_EQ(opacity("WashingBubble1"), 41);
}

// The foam let go and taken again before its hint came back: the hint still loops half a
// second after the let-go, over the foam in the finger, and the rub goes on.
TEST_F(Washing, ALetGoHintComesOnTimeOverTheFoamTakenAgain) {
    press("foam_2");
    rub(40);
    release();
    const size_t hints = plays("ani1");
    tickFrames(3);
    press("foam_2");
    walk<size_t>(
        {{0.5, hints, hints + 1}},
        [this](size_t expected, const std::string& when) {
            EXPECT_EQ(plays("ani1"), expected) << when;
        },
        3);
    EXPECT_TRUE(timeline().isLooping());
    rub(1);
    EXPECT_EQ(opacity("WashingBubble1"), 41) << "still held";
}

// The towel let go and taken again before its hint came back, then rubbed dry: the hint of
// the let-go must not loop over the finished scene.
TEST_F(Washing, AFinishedSceneShowsNoHint) {
    reachTowel();
    press("napkin_4");
    rub(40);
    release();
    // Three frames in, the towel is still sliding and its hint is not due before 0.5 s.
    tickFrames(3);
    press("napkin_4");
    // The first hold made 40 moves, and 40 + 196 = 236 is the done move.
    rub(196); // the drops read 20 at the last one: done
    ASSERT_EQ(opacity("drops"), 20);
    release();
    const size_t hints = plays("ani4");
    // The walk is told that three frames have passed since the let-go; the moves themselves take
    // none. On its clock 0.6 s is therefore the half second after the done move plus those three
    // frames.
    struct State {
        size_t hints;
        bool done;
    };
    // From the let-go: its hint was due at 0.5 s, the completion comes 0.5 s after the towel was
    // done, three frames later.
    walk<State>(
        {{0.5, {hints, false}, {hints, false}}, {0.6, {hints, false}, {hints, true}}},
        [this](const State& s, const std::string& when) {
            EXPECT_EQ(plays("ani4"), s.hints) << when;
            EXPECT_EQ(mustFind("nextIndi")->isVisible(), s.done) << when;
        },
        3);
    tickSeconds(2);
    EXPECT_EQ(plays("ani4"), hints);
    EXPECT_FALSE(timeline().isPlaying()) << "no hint plays in the finished scene";
}

TEST_F(Washing, TheShowerIsArmedHalfASecondAfterTheFoamIsDone) {
    press("foam_2");
    rub(100);
    release();
    tickSeconds(1);
    tap("pipe");
    EXPECT_FALSE(sounding(kShower)) << "not while the foam stage runs";

    press("foam_2");
    rub(151);
    release();
    startClock();
    tickTo(0.5, -1);
    EXPECT_FALSE(played("ani2"));
    tap("pipe");
    EXPECT_FALSE(sounding(kShower));
    tickTo(0.5);
    EXPECT_EQ(animationsPlayed().back(), "ani2");
    EXPECT_TRUE(timeline().isLooping());
    EXPECT_TRUE(standsAt("foam_2", home("foam_2")));
    tap("pipe");
    EXPECT_TRUE(sounding(kShower));
}

TEST_F(Washing, TheShowerRinsesTheBubblesWetsTheCowAndStopsItsSoundAtTheEnd) {
    finishFoam();
    const size_t selections = count(kSelection);
    tap("pipe");
    EXPECT_EQ(count(kSelection), selections + 1);
    const auto sounds = engine::AudioEngine::instance().recorder()->soundingEffects();
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back().path, kShower);
    EXPECT_TRUE(sounds.back().loop);
    // The tap pauses the scene's timeline once and then starts ani3, which does not loop.
    EXPECT_EQ(sceneTimelineEvents("anim-pause"), 1u);
    EXPECT_EQ(animationsPlayed().back(), "ani3");
    EXPECT_FALSE(timeline().isLooping());
    tap("pipe");
    EXPECT_EQ(count(kShower), 1u) << "the shower runs once";

    // Midway the bubbles are fading and the drops are appearing. Values strictly between 0 and 250
    // show that both change gradually instead of jumping at the end.
    const int halfway = frames(3.67) / 2;
    tickFrames(halfway);
    for (const char* name : {"WashingBubble1", "WashingBubble9", "drops"}) {
        EXPECT_GT(opacity(name), 0) << name;
        EXPECT_LT(opacity(name), 250) << name;
    }
    struct State {
        bool showering;
        bool sparkled;
        bool towelHint;
    };
    // The frames already ticked are passed as the last argument, so that 3.67 s still counts from
    // the tap on the pipe.
    walk<State>(
        {{3.67, {true, false, false}, {false, true, true}}},
        [this](const State& s, const std::string& when) {
            EXPECT_EQ(sounding(kShower), s.showering) << when;
            EXPECT_EQ(count("sounds/scene4/sparkling.mp3"), s.sparkled ? 1u : 0u) << when;
            EXPECT_EQ(played("ani4"), s.towelHint) << when;
            // The towel is tried only while its hint is missing. Once the hint plays, the same tap
            // would pick it up and stop the loop that is checked below.
            if (!s.towelHint) {
                const size_t before = count(kSelection);
                tap("napkin_4");
                EXPECT_EQ(count(kSelection), before) << "the towel waits, " << when;
            }
        },
        halfway);
    for (int i = 1; i <= 9; ++i) {
        EXPECT_EQ(opacity("WashingBubble" + std::to_string(i)), 0) << i;
    }
    EXPECT_EQ(opacity("drops"), 255);
    EXPECT_TRUE(timeline().isLooping());
    // The pick-up shows that the towel stage is open: the looping hint stops on frame 380.
    press("napkin_4");
    EXPECT_EQ(timeline().getCurrentFrame(), 380);
}

TEST_F(Washing, TheDryCowShowsTheNextIndicatorHalfASecondAfterTheTowel) {
    reachTowel();
    press("napkin_4");
    rub(236);
    release();
    // The half second starts at the done move. No frame passes between it and the release, so the
    // walk can count from here.
    walk<bool>({{0.5, false, true}}, [](bool shown, const std::string& when) {
        EXPECT_EQ(mustFind("nextIndi")->isVisible(), shown) << when;
    });
    EXPECT_EQ(effectsPlayed().back(), "sounds/completion.mp3");
    // Sideways by 7 points, a half swing of 0.25 s.
    testing_support::expectShake(mustFind("nextIndi"), 7, 0, 0.5);
}

TEST_F(Washing, ABubbleAlreadyOpaqueStaysOpaqueInsteadOfWrappingRound) {
    // The bubble is opaque before the first rub. Added up in a byte, 255 + 3 would wrap to 2 and
    // the bubble would all but vanish. WashingBubble1 shows that the same three moves did count.
    mustFind("WashingBubble5")->setOpacity(255);
    press("foam_2");
    rub(3);
    EXPECT_EQ(opacity("WashingBubble5"), 255);
    EXPECT_EQ(opacity("WashingBubble1"), 3);
}

TEST_F(Washing, TheNextIndicatorLeadsToThePipes) {
    reachTowel();
    press("napkin_4");
    rub(236);
    release();
    // One second is past the half second after which the next indicator appears, so the tap finds
    // it shown.
    tickSeconds(1);
    tap("nextIndi");
    tickSeconds(6);
    EXPECT_TRUE(tickUntil([] { return runningScreen() == "GamePlaySceneFive"; }, 1));
}

} // namespace

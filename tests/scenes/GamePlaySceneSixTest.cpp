#include "game/scenes/play/GamePlaySceneSix.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "support/engine/ShakeCheck.h"
#include "support/game/StepSceneTest.h"

#include <string>
#include <vector>

namespace {

using engine::Vec2;

constexpr const char* kDoor = "sounds/plenwick/Large_Metal_Rusty_Door.wav";
constexpr const char* kTruck = "sounds/plenwick/truck.mp3";
constexpr const char* kCompletion = "sounds/completion.mp3";

struct JarPlace {
    const char* jar;
    Vec2 area; // the centre of its drop area
    // Jar3 and jar4 share a sound, so its count tells which jar was loaded only when one of them
    // is in play.
    const char* dropSound;
    // Where the jar stands at first and where it slides back to after a failed drop.
    Vec2 rest;
};
// The drop areas lie in a row, 80 points apart in x, so jar1's neighbour on the right is jar2's
// area at 305.
const std::vector<JarPlace> kJars = {
    {"jar1", {225, 260}, "sounds/plenwick/nicework.mp3", {914.65f, 123.43f}},
    {"jar2", {305, 260}, "sounds/plenwick/fabuslous.mp3", {712.65f, 114.46f}},
    {"jar3", {385, 260}, "sounds/plenwick/fantastic.mp3", {812.82f, 114.51f}},
    {"jar4", {465, 260}, "sounds/plenwick/fantastic.mp3", {607.21f, 110.87f}},
};
// Numbers start at 1, as in the jars' names: jar(1) is the first entry, and only 1 to 4 are valid.
const JarPlace& jar(int number) {
    return kJars[static_cast<size_t>(number - 1)];
}

class TruckLoading : public game::test::StepSceneTest {
protected:
    void SetUp() override {
        StepSceneTest::SetUp();
        startScene<GamePlaySceneSix>();
        installClaimProbe();
    }
    // Waits out the six seconds until the handle is armed and then the two seconds of the opening
    // door, after which the jars can be taken. Meant for a scene that has just started.
    void openTruck() {
        tickFrames(frames(6));
        tap("handle");
        tickFrames(frames(2));
    }
    static bool visible(const std::string& name) { return mustFind(name)->isVisible(); }
    // A loaded jar is shown by its twin inside the truck, a separate node from the loose jar of
    // the same name.
    static bool loaded(const JarPlace& j) { return visible(std::string("truck/") + j.jar); }
    // Picks the jar up and holds it just below its drop area; the next move loads it.
    void bringUnderArea(const JarPlace& j) {
        press(j.jar);
        moveTo({j.area.x, 130});
    }
    void load(const JarPlace& j) {
        bringUnderArea(j);
        moveTo(j.area);
        release();
    }
    // Loads all four jars and waits until the close step is armed.
    void fillTruck() {
        for (const JarPlace& j : kJars) {
            load(j);
        }
        // The closing step is armed 0.66 seconds after the last jar is loaded.
        tickFrames(frames(0.66));
    }
};

TEST_F(TruckLoading, TheHandleOpensTheDoorAfterTheIntroAndTheJarsWaitForTheDoor) {
    EXPECT_EQ(animationsPlayed().front(), "ani1");
    walk<bool>({{6, false, true}}, [this](bool armed, const std::string& when) {
        EXPECT_EQ(played("ani2"), armed) << when;
        // Taps only while the handle is unarmed; a tap at six seconds would open the door before
        // the single tap below.
        if (!armed) {
            tap("handle");
            EXPECT_EQ(count(kDoor), 0u) << when;
        }
    });
    tap("handle");
    EXPECT_EQ(animationsPlayed().back(), "openTruck");
    EXPECT_EQ(count(kDoor), 1u);
    walk<bool>({{2, false, true}}, [this](bool armed, const std::string& when) {
        EXPECT_EQ(visible("handP1"), armed) << when;
        if (!armed) {
            // A jar that is not armed yet lets the touch through, so the number of unclaimed
            // touches rises by one.
            const int unclaimed = unclaimedTouches();
            tap("jar1");
            EXPECT_EQ(unclaimedTouches(), unclaimed + 1) << when;
            EXPECT_FALSE(visible("handP2")) << when;
            tap("handle");
            EXPECT_EQ(count(kDoor), 1u) << "the door opens once, " << when;
        }
    });
    // Sideways by 7 points, a half swing of 0.3 s.
    testing_support::expectShake(mustFind("handP1"), 7, 0, 0.6);
}

class TruckLoadingEachJar : public TruckLoading, public ::testing::WithParamInterface<JarPlace> {};

TEST_P(TruckLoadingEachJar, EachJarLoadsWhenItTouchesItsOwnArea) {
    const JarPlace& j = GetParam();
    openTruck();
    // Compared after the press: the number must stay the same, because an armed jar claims its
    // touch.
    const int unclaimed = unclaimedTouches();
    bringUnderArea(j);
    EXPECT_EQ(unclaimedTouches(), unclaimed) << j.jar << " claims its touch";
    // The first hint gives way to the second for as long as the jar is held.
    EXPECT_TRUE(visible("handP2")) << j.jar;
    EXPECT_FALSE(visible("handP1")) << j.jar;
    EXPECT_EQ(mustFind(j.jar)->getPosition(), Vec2(j.area.x, 130)) << j.jar;
    EXPECT_FALSE(loaded(j)) << j.jar;
    moveTo(j.area);
    EXPECT_EQ(count(j.dropSound), 1u) << j.jar;
    EXPECT_TRUE(loaded(j)) << j.jar;
    EXPECT_FALSE(visible(j.jar)) << j.jar;
    EXPECT_FALSE(visible("handP2")) << j.jar;
    // The jar was loaded by the move, so this release has nothing to let go of and adds no stop,
    // unlike a release outside the area.
    release();
    EXPECT_EQ(stops(), 0u) << j.jar << ": a loaded jar is no longer held";
    walk<bool>({{0.5, false, true}}, [this, &j](bool shown, const std::string& when) {
        EXPECT_EQ(visible("handP1"), shown) << j.jar << ", " << when;
        EXPECT_EQ(count(kCompletion), shown ? 1u : 0u) << j.jar << ", " << when;
    });
    // Makes 1.5 seconds since the jar was loaded, well past the 0.66 after which a full truck
    // would ask to be closed.
    tickSeconds(1);
    EXPECT_FALSE(played("closeHandAni")) << j.jar << ": three jars are still to come";
}

INSTANTIATE_TEST_SUITE_P(Jars, TruckLoadingEachJar, ::testing::ValuesIn(kJars),
                         [](const ::testing::TestParamInfo<JarPlace>& param) {
                             return std::string(param.param.jar);
                         });

// The test names are built from the last entry, so each order has to end with a different jar;
// here these are 1, 4 and 2.
const std::vector<std::vector<int>> kJarOrders = {{4, 3, 2, 1}, {1, 2, 3, 4}, {3, 1, 4, 2}};

class TruckLoadingLastJar : public TruckLoading,
                            public ::testing::WithParamInterface<std::vector<int>> {};

TEST_P(TruckLoadingLastJar, TheTruckIsFullAtTheMoveThatLoadsTheLastJarInAnyOrder) {
    const std::vector<int>& order = GetParam();
    openTruck();
    const std::string last = jar(order[3]).jar;
    for (size_t i = 0; i < 3; ++i) {
        load(jar(order[i]));
    }
    // Lets the half-second delays of the first three jars run out, so that their three completion
    // sounds are counted before the last jar is loaded.
    tickSeconds(1);
    bringUnderArea(jar(order[3]));
    // The finger stays down from here until after the timed checks, so whatever happens in between
    // comes from the move.
    moveTo(jar(order[3]).area); // loads the last jar
    EXPECT_FALSE(visible("handP1")) << last;
    struct State {
        bool handP1;
        size_t completions;
        bool closeArmed;
    };
    // The last jar's completion sound brings the count from 3 to 4 at 0.5 seconds, and the jar
    // hint comes back with it. It shows for only 0.16 seconds, until the closing hint replaces it
    // at 0.66.
    walk<State>(
        {{0.5, {false, 3, false}, {true, 4, false}}, {0.66, {true, 4, false}, {false, 4, true}}},
        [this, &last](const State& s, const std::string& when) {
            EXPECT_EQ(visible("handP1"), s.handP1) << last << " last, " << when;
            EXPECT_FALSE(visible("handP2")) << last << " last, " << when;
            EXPECT_EQ(count(kCompletion), s.completions) << last << " last, " << when;
            EXPECT_EQ(played("closeHandAni"), s.closeArmed) << last << " last, " << when;
        });
    release(); // held on to the end: the move found the truck full, not the release
    for (const JarPlace& j : kJars) {
        EXPECT_TRUE(loaded(j)) << j.jar;
    }
    tap("handle");
    EXPECT_EQ(animationsPlayed().back(), "closeTruck") << last << " last";
}

INSTANTIATE_TEST_SUITE_P(AnyOrder, TruckLoadingLastJar, ::testing::ValuesIn(kJarOrders),
                         [](const ::testing::TestParamInfo<std::vector<int>>& param) {
                             return "LastJar" + std::to_string(param.param[3]);
                         });

TEST_F(TruckLoading, ALoadedJarCannotBePickedUpAndItsTwinInTheTruckStaysShown) {
    openTruck();
    load(jar(2));
    tickSeconds(1);
    const int unclaimed = unclaimedTouches();
    // The loose jar is hidden but its node still stands on its area, so this touch would catch it
    // if it could still be picked up.
    press(jar(2).area);
    EXPECT_EQ(unclaimedTouches(), unclaimed + 1);
    EXPECT_FALSE(visible("handP2"));
    moveTo({700, 500}, 3);
    release();
    EXPECT_EQ(mustFind("jar2")->getPosition(), jar(2).area);
    EXPECT_FALSE(visible("jar2"));
    // Loading another jar must not disturb the twin that is already shown.
    load(jar(1));
    tickSeconds(2);
    EXPECT_TRUE(loaded(jar(2)));
    EXPECT_TRUE(loaded(jar(1)));
}

TEST_F(TruckLoading, TheHandleDoesNothingWhileJarsAreLoading) {
    tickFrames(frames(6));
    tap("handle");
    tickSeconds(1);
    tap("handle"); // while the door opens
    tickSeconds(1);
    tap("handle"); // nothing loaded yet
    // The two one-second waits since the handle was tapped add up to the two seconds of the
    // opening door, so the jars can be taken now.
    load(jar(3));
    load(jar(1));
    tickSeconds(1);
    const int unclaimed = unclaimedTouches();
    tap("handle"); // half loaded
    EXPECT_EQ(unclaimedTouches(), unclaimed + 1);
    EXPECT_EQ(count(kDoor), 1u);
    EXPECT_EQ(count(kTruck), 0u);
    EXPECT_EQ(plays("openTruck"), 1u);
    EXPECT_FALSE(played("closeTruck"));
}

TEST_F(TruckLoading, AJarLetGoOutsideItsAreaOrOnAnotherJarsAreaSlidesBackAndStaysArmed) {
    openTruck();
    const std::vector<std::pair<const char*, Vec2>> dropPoints = {
        {"the road", {500, 60}}, {"jar2's area", jar(2).area}, {"jar4's area", jar(4).area}};
    for (const auto& [where, point] : dropPoints) {
        press("jar1");
        moveTo(point, 12);
        for (const JarPlace& j : kJars) {
            EXPECT_FALSE(loaded(j)) << j.jar << ", jar1 over " << where;
        }
        const size_t stopsBefore = stops();
        release();
        EXPECT_EQ(stops(), stopsBefore + 1) << where;
        struct State {
            bool home;
            bool handP1;
        };
        walk<State>({{0.5, {false, false}, {true, true}}},
                    [dropped = where](const State& s, const std::string& when) {
                        EXPECT_EQ(standsAt("jar1", jar(1).rest), s.home) << dropped << ", " << when;
                        EXPECT_EQ(visible("handP1"), s.handP1) << dropped << ", " << when;
                        EXPECT_EQ(visible("handP2"), !s.handP1) << dropped << ", " << when;
                    });
    }
    EXPECT_EQ(count(jar(1).dropSound), 0u);
    EXPECT_EQ(count(jar(2).dropSound), 0u);
    load(jar(1));
    EXPECT_TRUE(loaded(jar(1))) << "it can still be loaded";
}

TEST_F(TruckLoading, TheTrucksDriveOffOneAfterTheOtherAndTheSceneEnds) {
    openTruck();
    fillTruck();
    tap("miniTruckRect");
    EXPECT_FALSE(played("smallTruckW")) << "the small truck waits for the big one";
    tap("handle");
    EXPECT_EQ(animationsPlayed().back(), "closeTruck");
    // Only the last two effects matter, the door and then the truck, since the loading has already
    // filled the list with other sounds.
    const auto effects = effectsPlayed();
    EXPECT_EQ(std::vector<std::string>(effects.end() - 2, effects.end()),
              (std::vector<std::string>{kDoor, kTruck}));
    // The jars have already played this sound and added stops, so the departure is measured from
    // here.
    const size_t completions = count(kCompletion);
    const size_t stopsBefore = stops();
    struct Leaving {
        bool going;
        bool smallHint;
    };
    // The big truck sets off 2.33 seconds after the tap, and the small truck's hint follows 8
    // seconds later, at 10.33.
    walk<Leaving>({{2.33, {false, false}, {true, false}}, {10.33, {true, false}, {true, true}}},
                  [&](const Leaving& s, const std::string& when) {
                      EXPECT_EQ(played("truckGoing"), s.going) << when;
                      EXPECT_EQ(played("smallHandIndi"), s.smallHint) << when;
                      EXPECT_EQ(count(kCompletion), completions + (s.smallHint ? 1 : 0)) << when;
                      EXPECT_EQ(stops(), stopsBefore + (s.smallHint ? 1 : 0)) << when;
                      // Once the hint is shown, a tap on the small truck would send it off, so the
                      // early taps end with the state before it.
                      if (!s.smallHint) {
                          tap("miniTruckRect");
                          EXPECT_FALSE(played("smallTruckW")) << when;
                          tap("handle");
                          EXPECT_EQ(plays("closeTruck"), 1u) << when;
                      }
                  });
    tap("miniTruckRect");
    EXPECT_EQ(animationsPlayed().back(), "smallTruckW");
    EXPECT_EQ(effectsPlayed().back(), kTruck);
    EXPECT_TRUE(engine::AudioEngine::instance().recorder()->isSounding(kTruck));
    struct Leaving2 {
        bool cheered;
        bool done;
    };
    // The cheer comes 8 seconds after the small truck leaves and the next indicator half a second
    // later.
    walk<Leaving2>({{8, {false, false}, {true, false}}, {8.5, {true, false}, {true, true}}},
                   [&](const Leaving2& s, const std::string& when) {
                       EXPECT_EQ(count("sounds/cheer.mp3"), s.cheered ? 1u : 0u) << when;
                       EXPECT_EQ(stops(), stopsBefore + (s.cheered ? 2 : 1)) << when;
                       EXPECT_EQ(visible("nextIndi"), s.done) << when;
                   });
    EXPECT_EQ(effectsPlayed().back(), kCompletion);
    // The scene is over, so another tap must not send the small truck off again.
    tap("miniTruckRect");
    EXPECT_EQ(plays("smallTruckW"), 1u);
}

} // namespace

// What the six tap stations share, each run by a player: steps armed on time one after the
// other, touches that come early, late or on the wrong target doing nothing, the ending on time,
// and the hand-over to the next station.
#include "TapStations.h"

#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace tap_test {
namespace {

class TapStationRun : public TapStationTest, public ::testing::WithParamInterface<StationCase> {
protected:
    void SetUp() override {
        TapStationTest::SetUp();
        start(GetParam());
    }
    // Touches each target of the station other than `except`, and expects that none of the
    // touches plays, stops or holds anything.
    void expectOtherTargetsDead(const char* except, const std::string& when) {
        std::set<std::string> targets;
        for (const StepCase& step : current().steps) {
            if (!except || step.node != std::string(except)) {
                targets.insert(step.node);
            }
        }
        for (const std::string& target : targets) {
            const size_t before = mark();
            tap(target);
            EXPECT_EQ(soundsSince(before), std::vector<std::string>{}) << target << " " << when;
            EXPECT_EQ(animationsSince(before), std::vector<std::string>{}) << target << " " << when;
        }
    }
};

TEST_P(TapStationRun, EachStepIsArmedOnTimeAndOnlyItsTargetCompletesIt) {
    for (size_t i = 0; i < current().steps.size(); ++i) {
        const StepCase& step = current().steps[i];
        const std::string name = "step " + std::to_string(i + 1);
        const int wait = frames(step.armedAfter);
        if (wait > 0) {
            tickFrames(wait - 1);
            EXPECT_FALSE(showsArmed(i)) << name << ": a frame early";
            expectOtherTargetsDead(nullptr, name + " a frame before it is armed");
            const size_t before = mark();
            tickFrames(1);
            EXPECT_EQ(soundsSince(before), step.onArm) << name << ": sounds as it is armed";
        }
        ASSERT_TRUE(showsArmed(i)) << name;
        expectOtherTargetsDead(step.node, "while " + name + " waits");

        const size_t before = mark();
        tap(step.node);
        EXPECT_EQ(animationsSince(before), std::vector<std::string>{step.work}) << name;
        EXPECT_EQ(soundsSince(before), step.onHit) << name;
        const size_t after = mark();
        tap(step.node);
        EXPECT_EQ(animationsSince(after), std::vector<std::string>{})
            << name << ": the same touch again does nothing";
        EXPECT_EQ(soundsSince(after), std::vector<std::string>{}) << name;
    }

    // The moments after the last touch, a frame before and at each.
    startClock();
    bool done = false;
    for (const Moment& moment : current().ending) {
        const std::string name = std::to_string(moment.after) + " s after the last touch";
        tickTo(moment.after, -1);
        expectOtherTargetsDead(nullptr, "a frame before " + name);
        EXPECT_EQ(mustFind("nextIndi")->isVisible(), done) << "a frame before " << name;
        const size_t before = mark();
        tickTo(moment.after);
        EXPECT_EQ(soundsSince(before), moment.sounds) << name;
        done = done || moment.completes;
        EXPECT_EQ(mustFind("nextIndi")->isVisible(), done) << name;
    }
    ASSERT_TRUE(done);
    expectOtherTargetsDead(nullptr, "once done");
}

// The scene never claims a touch, so the end of a touch never reaches it: a click burst that a
// touch started is still on after the finger has lifted.
TEST_P(TapStationRun, NoTouchIsClaimed) {
    const engine::ParticleSystem* click = nullptr;
    for (const auto& child : runningLayer()->getChildren()) {
        auto* system = dynamic_cast<engine::ParticleSystem*>(child.get());
        if (system && system->getFileName() == "particles/click.plist") {
            click = system;
        }
    }
    ASSERT_NE(click, nullptr);
    tickFrames(frames(current().steps.front().armedAfter));
    const size_t before = mark();
    tap(current().steps.front().node);
    ASSERT_EQ(animationsSince(before), std::vector<std::string>{current().steps.front().work});
    EXPECT_EQ(click->isActive(), current().clicks);
    tapAt({500, 600});
    EXPECT_EQ(click->isActive(), current().clicks) << "a touch on nothing";
}

std::string stationName(const ::testing::TestParamInfo<StationCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Stations, TapStationRun, ::testing::ValuesIn(stations()), stationName);

class TapStationHandOver : public TapStationRun {};

TEST_P(TapStationHandOver, TheNextIndicatorLeadsToTheNextStation) {
    playToTheEnd();
    tap("nextIndi");
    EXPECT_FALSE(mustFind("nextIndi")->isVisible());
    // The hand-over goes 6 s after the touch: its log line tells the frame.
    const auto handedOver = [this] {
        const auto lines = logLines();
        return std::count(lines.begin(), lines.end(), "transition from loading screen");
    };
    startClock();
    tickTo(6, -1);
    EXPECT_EQ(handedOver(), 0) << "a frame before 6 s";
    tickTo(6);
    EXPECT_EQ(handedOver(), 1) << "at 6 s";
    EXPECT_TRUE(tickUntil([this] { return runningScreen() == current().nextScreen; }, 1))
        << current().name << " leads to " << current().nextScreen;
}

// The last one is linked to the rest of the chain elsewhere.
std::vector<StationCase> linkedStations() {
    std::vector<StationCase> linked;
    for (const StationCase& station : stations()) {
        if (station.nextScreen) {
            linked.push_back(station);
        }
    }
    return linked;
}

INSTANTIATE_TEST_SUITE_P(Stations, TapStationHandOver, ::testing::ValuesIn(linkedStations()),
                         stationName);

struct LoopAtHome {
    const char* name;
    const char* station;
    size_t steps; // touches before home
    double wait;  // then seconds before home
    const char* loop;
};

// Leaving through the home button while a sound loops stops it.
class TapStationHome : public TapStationTest, public ::testing::WithParamInterface<LoopAtHome> {};

TEST_P(TapStationHome, HomeDuringALoopingSoundStopsIt) {
    const LoopAtHome& c = GetParam();
    start(station(c.station));
    playSteps(c.steps);
    tickSeconds(c.wait);
    ASSERT_TRUE(sounding(c.loop));
    tap("home");
    EXPECT_FALSE(sounding(c.loop));
    EXPECT_TRUE(tickUntil([] { return runningScreen() == "MainMenu"; }, 1));
    tickSeconds(8);
    EXPECT_EQ(soundingEffects(), std::vector<std::string>{})
        << "nothing of the station sounds on after it";
}

const LoopAtHome kLoopsAtHome[] = {
    {"WheelAndBurnersGas", "WheelAndBurner", 4, 1, "sounds/plenwick/gas_burning.mp3"},
    {"MachineSwitchesMachine", "MachineSwitches", 3, 1, "sounds/plenwick/machine.mp3"},
    {"PouringButtonsPour", "PouringButtons", 3, 1, "sounds/plenwick/pour1.mp3"},
    {"PouringButtonsMachine", "PouringButtons", 6, 1, "sounds/plenwick/machine.mp3"},
    {"PackingMachinesMachine", "PackingMachines", 8, 3, "sounds/plenwick/machine.mp3"},
};

INSTANTIATE_TEST_SUITE_P(Loops, TapStationHome, ::testing::ValuesIn(kLoopsAtHome),
                         [](const ::testing::TestParamInfo<LoopAtHome>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace tap_test

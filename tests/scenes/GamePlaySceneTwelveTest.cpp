#include "TapStations.h"

#include "engine/audio/AudioEngine.h"

#include <string>
#include <vector>

namespace tap_test {
namespace {

constexpr const char* kMachine = "sounds/plenwick/machine.mp3";

class Grinder : public TapStationTest {
protected:
    void SetUp() override {
        TapStationTest::SetUp();
        start(station("Grinder"));
    }
};

// Each grinder's machine sound is cut 2 s after its pipe was touched, if it still plays then:
// as the next pipe is armed, and for the last one just before the cheer, so the cheer is heard
// alone. (The recording back end ends a one-shot after a second of playing time; paused, the
// sound lasts until it is stopped.)
TEST_F(Grinder, EachMachineSoundIsCutAfterTwoSecondsAndTheCheerIsHeardAlone) {
    for (size_t pipe = 5; pipe <= 7; ++pipe) {
        playSteps(pipe);
        engine::AudioEngine::instance().pauseAllEffects();
        startClock();
        tickTo(2, -1);
        EXPECT_EQ(soundingEffects(), (std::vector<std::string>{"sounds/selection.mp3", kMachine}))
            << "pipe " << pipe - 4 << ", a frame before 2 s";
        engine::AudioEngine::instance().resumeAllEffects();
        tickTo(2);
        const std::vector<std::string> after =
            pipe < 7 ? std::vector<std::string>{} : std::vector<std::string>{"sounds/cheer.mp3"};
        EXPECT_EQ(soundingEffects(), after) << "pipe " << pipe - 4 << " at 2 s";
    }
}

} // namespace
} // namespace tap_test

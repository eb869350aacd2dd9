#pragma once

// The six tap stations as a player meets them: for every step the node to touch, what shows
// that the step waits, when it starts waiting, and what the touch plays; then the moments after
// the last touch. Sounds are written "path" (once), "loop:path" (looping) and "stop" (every
// effect stopped), in the order they reach the audio engine.

#include "engine/scene/Scene.h"
#include "support/game/GameTest.h"

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
class Timeline;
}

namespace tap_test {

struct StepCase {
    const char* node;               // the touch target
    const char* hint;               // the looping animation shown while it waits, or null
    const char* hand;               // else the hand node shown while it waits
    double armedAfter;              // seconds from the previous touch (the first: the intro)
    std::vector<std::string> onArm; // sounds of the frame that arms it
    const char* work;               // the one animation the touch plays
    std::vector<std::string> onHit; // sounds of the touch
};

// Something that happens a fixed time after the last touch.
struct Moment {
    double after;
    std::vector<std::string> sounds;
    bool completes; // the next indicator shows from here on
};

struct StationCase {
    const char* name;   // for test names
    const char* screen; // its class name
    engine::Scene* (*createScene)();
    bool clicks; // a touch shows the click burst
    std::vector<StepCase> steps;
    std::vector<Moment> ending;
    const char* nextScreen; // where the hand-over leads; null: checked by the whole-chain test
};

// Names the station in test output.
void PrintTo(const StationCase& station, std::ostream* os);

const std::vector<StationCase>& stations();
const StationCase& station(const std::string& name);

class TapStationTest : public game::test::GameTest {
protected:
    void start(const StationCase& station);
    [[nodiscard]] const StationCase& current() const { return *m_station; }

    // Whether step `index` shows that it waits (its hint looping, or its hand shown).
    [[nodiscard]] bool showsArmed(size_t index) const;
    // Plays on up to step `count` (counted from 1): waits until each step not yet played shows
    // that it is armed and touches it. Time stands right after the last touch.
    void playSteps(size_t count);
    // Plays every step and waits for the completion step.
    void playToTheEnd();

    // A position in the trace, and the sounds traced since.
    [[nodiscard]] size_t mark() const { return trace().events().size(); }
    [[nodiscard]] std::vector<std::string> soundsSince(size_t mark) const;
    // Animations started and frames held since.
    [[nodiscard]] std::vector<std::string> animationsSince(size_t mark) const;
    // Whether an effect of that path is heard now; the paths of every effect not yet ended
    // (paused ones too), oldest first.
    [[nodiscard]] static bool sounding(const std::string& path);
    [[nodiscard]] static std::vector<std::string> soundingEffects();
    // The running station's scene timeline.
    [[nodiscard]] static const engine::Timeline& timeline();

private:
    const StationCase* m_station = nullptr;
    size_t m_played = 0;
};

} // namespace tap_test

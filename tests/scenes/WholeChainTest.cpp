// The game played as a player plays it: from launch through the splash screen and the main menu
// along the chain of gameplay scenes, each completed by the touches of its playbook and handed
// over through its next indicator, to the last scene's end dialogue and home again.
//
// Every scene of the chain must hand over to the next one; a scene without a playbook here is a
// failure.

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/director/Application.h"
#include "game/app/PlatformStart.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneFourteen.h"
#include "scenes/PlayTest.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The gameplay scenes in the order the chain plays them: the test's own list, against which the
// chain the scenes link (GamePlayChain, which the host's autoplay follows) is checked.
const std::vector<std::string> kChain = {
    "GamePlaySceneThree",    "GamePlaySceneFour",     "GamePlaySceneFive",
    "GamePlaySceneSix",      "GamePlaySceneEight",    "GamePlaySceneNine",
    "GamePlaySceneTen",      "GamePlaySceneEleven",   "GamePlaySceneTwelve",
    "GamePlaySceneThirteen", "GamePlaySceneFourteen", "GamePlaySceneFifteen",
    "GamePlaySceneSixteen",
};
// The one scene that asks for a video advertisement on entry instead of an interstitial.
constexpr const char* kVideoScene = "GamePlaySceneEleven";

// The end dialogue is up and its buttons shake once this has been heard.
constexpr const char* kEndVoice = "sounds/plenwick/have_so_much_funn.mp3";

// One step of a playbook. Waits watch what the scene shows, never a fixed time: a hint started
// looping, an animation played or a sound heard since the playbook's last touch, a node shown.
// Touches find their nodes (by name or "parent/child" path) as they stand: a tap; a drag onto
// another node's centre, one move a frame; a rub, back and forth over the cow one move a frame,
// until another node's opacity has come to a value.
struct PlayStep {
    enum class Kind { Looping, Played, Heard, Shown, Tap, Drag, Rub };
    Kind kind;
    const char* what;            // the animation, the sound, or the node waited for or touched
    const char* other = nullptr; // Drag: the node dropped onto; Rub: the node whose opacity counts
    int opacity = 0;             // Rub: rubbed until `other` has come to it, up or down
};
PlayStep looping(const char* animation) {
    return {PlayStep::Kind::Looping, animation};
}
PlayStep played(const char* animation) {
    return {PlayStep::Kind::Played, animation};
}
PlayStep heard(const char* sound) {
    return {PlayStep::Kind::Heard, sound};
}
PlayStep shown(const char* node) {
    return {PlayStep::Kind::Shown, node};
}
PlayStep tap(const char* node) {
    return {PlayStep::Kind::Tap, node};
}
PlayStep drag(const char* node, const char* onto) {
    return {PlayStep::Kind::Drag, node, onto};
}
PlayStep rub(const char* node, const char* until, int opacity) {
    return {PlayStep::Kind::Rub, node, until, opacity};
}

// What completes each gameplay scene, up to where its next indicator shows (for the last scene:
// its end dialogue).
const std::vector<std::pair<std::string, std::vector<PlayStep>>> kPlaybooks = {
    {"GamePlaySceneThree", {looping("handIndi"), tap("rect")}},
    {"GamePlaySceneFour",
     {looping("ani1"), rub("foam_2", "WashingBubble1", 250), looping("ani2"), tap("pipe"),
      looping("ani4"), rub("napkin_4", "drops", 20)}},
    {"GamePlaySceneFive",
     {shown("hand1"), drag("leftPipe", "rect"), shown("hand1"), drag("centerPipe", "rect"),
      shown("hand1"), drag("rightPipe", "rect"), played("ani2")}},
    {"GamePlaySceneSix",
     {looping("ani2"), tap("handle"), shown("handP1"), drag("jar1", "rect1"), shown("handP1"),
      drag("jar2", "rect2"), shown("handP1"), drag("jar3", "rect3"), shown("handP1"),
      drag("jar4", "rect4"), played("closeHandAni"), tap("handle"), looping("smallHandIndi"),
      tap("miniTruckRect")}},
    {"GamePlaySceneEight",
     {looping("jar1Indi"), tap("jar"), looping("jar1Indi"), tap("jar"), looping("jar1Indi"),
      tap("jar"), looping("jar1Indi"), tap("jar"), looping("wheel1Ani"), tap("wheel1"),
      looping("wheel2Ani"), tap("wheel2"), looping("wheel3Ani"), tap("wheel3")}},
    {"GamePlaySceneNine",
     {looping("ani1"), tap("wheel1"), looping("ani2"), tap("wheel2"), looping("ani3"),
      tap("wheel3"), looping("ani4"), tap("wheel4"), looping("ani5"), tap("wheel3")}},
    {"GamePlaySceneTen",
     {looping("handAni1"), tap("wheel1"), looping("handAni2"), tap("wheel2"),
      looping("handAniBtn1"), tap("off1"), looping("handAni3"), tap("wheel3"), looping("handAni4"),
      tap("wheel4"), looping("handAniBtn2"), tap("off2"), looping("handAni5"), tap("wheel5")}},
    {"GamePlaySceneEleven",
     {looping("handAni1"), tap("wheel1"), looping("handAni2"), tap("wheel2"), looping("handAni3"),
      tap("btn1"), looping("handAni4"), tap("wheel3"), looping("handAni5"), tap("btn2"),
      looping("handAni6"), tap("wheel6"), looping("handAni7"), tap("wheel4")}},
    {"GamePlaySceneTwelve",
     {looping("indi1"), tap("wheel1"), looping("indi2"), tap("wheel2"), looping("indi3"),
      tap("wheel3"), looping("indi4"), tap("wheel4"), looping("btnIndi1"), tap("grinder_pipe1"),
      looping("btnIndi2"), tap("grinder_pipe2"), looping("btnIndi3"), tap("grinder_pipe3")}},
    {"GamePlaySceneThirteen",
     {looping("handAni1"), tap("wheel1"), looping("handAni2"), tap("wheel2"), looping("handIndi3"),
      tap("off1"), shown("handPa1"), tap("off1"), looping("handIndi4"), tap("off2"),
      shown("handPa2"), tap("off2"), looping("handIndi5"), tap("off3"), shown("handPa3"),
      tap("off3")}},
    {"GamePlaySceneFourteen",
     {looping("handIndi1"), drag("butter1", "box1Front"), looping("handIndi2"),
      drag("butter2", "box2Front")}},
    {"GamePlaySceneFifteen",
     {looping("handIndi1"), drag("butterBox1", "boxFront"), looping("handIndi2"),
      drag("butterBox2", "boxFront"), looping("handIndi3"), drag("butterBox3", "boxFront")}},
    {"GamePlaySceneSixteen", {looping("handIndi"), tap("truck"), heard(kEndVoice)}},
};

const std::vector<PlayStep>* playbookOf(const std::string& scene) {
    for (const auto& [name, steps] : kPlaybooks) {
        if (name == scene) {
            return &steps;
        }
    }
    return nullptr;
}

// Two finger points over the cow of the washing scene, and where a rub ends.
constexpr engine::Vec2 kRubPoints[] = {{440, 290}, {460, 300}};
constexpr engine::Vec2 kRubEnd{450, 290};
// How long any wait of a playbook may take, in seconds of game time.
constexpr double kWaitLimit = 60;

class WholeChain : public game::test::PlayTest {
protected:
    static void launch() {
        dairy_game_start();
        engine::Application::getInstance()->initGLContextAttrs();
        ASSERT_TRUE(engine::Application::getInstance()->applicationDidFinishLaunching());
    }
    static bool settled(const std::string& screen) {
        return runningScreen() == screen && !director().isInTransition();
    }
    static bool shownNode(const std::string& name) {
        for (const engine::Node* node = find(name); node; node = node->getParent()) {
            if (!node->isVisible()) {
                return false;
            }
            if (!node->getParent()) {
                return true;
            }
        }
        return false;
    }
    // Whether an event since the last touch matches.
    [[nodiscard]] bool
    sinceLastTouch(const std::function<bool(const engine::TraceEvent&)>& match) const {
        const auto& events = trace().events();
        return std::any_of(events.begin() + static_cast<long>(std::min(m_mark, events.size())),
                           events.end(), match);
    }
    // Marks where the events of the next touch begin: waits see what a touch caused.
    void touched() { m_mark = trace().events().size(); }

    // One move a frame, as a finger moves.
    void fingerTo(engine::Vec2 from, engine::Vec2 to, int moves) {
        for (int i = 1; i <= moves; ++i) {
            moveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(moves)));
            tickFrames(1);
        }
    }

    // Plays one step; answers false, with the failure, when it cannot.
    bool playStep(const std::string& scene, const PlayStep& step) {
        using Kind = PlayStep::Kind;
        const std::string what = step.what;
        std::function<bool()> done;
        switch (step.kind) {
        case Kind::Looping:
        case Kind::Played:
            done = [this, what, looping = step.kind == Kind::Looping] {
                return sinceLastTouch([&](const engine::TraceEvent& e) {
                    return e.kind == "anim" && e.field("name").asString() == what &&
                           (!looping || e.field("loop").asBool());
                });
            };
            break;
        case Kind::Heard:
            done = [this, what] {
                return sinceLastTouch([&](const engine::TraceEvent& e) {
                    return e.kind == "effect" && e.field("path").asString() == what;
                });
            };
            break;
        case Kind::Shown:
            done = [what] { return shownNode(what); };
            break;
        case Kind::Tap:
            touched();
            tap(what);
            return true;
        case Kind::Drag: {
            const engine::Vec2 from = centreOf(mustFind(what));
            touched();
            press(from);
            fingerTo(from, centreOf(mustFind(step.other)), 10);
            release();
            return true;
        }
        case Kind::Rub: {
            const std::string counted = step.other;
            const bool rising = mustFind(counted)->getOpacity() < step.opacity;
            const int target = step.opacity;
            touched();
            press(what);
            engine::Vec2 finger = centreOf(mustFind(what));
            const auto reached = [counted, rising, target] {
                const int now = mustFind(counted)->getOpacity();
                return rising ? now >= target : now <= target;
            };
            for (int round = 0; !reached(); ++round) {
                if (round * 10 > kWaitLimit * 30) {
                    ADD_FAILURE() << scene << ": rubbing " << what << " never brought " << counted
                                  << " to opacity " << target;
                    return false;
                }
                const engine::Vec2 next = kRubPoints[round % 2];
                fingerTo(finger, next, 5);
                finger = next;
            }
            fingerTo(finger, kRubEnd, 1);
            release();
            return true;
        }
        }
        if (!tickUntil(done, kWaitLimit)) {
            ADD_FAILURE() << scene << ": waited in vain for " << what;
            return false;
        }
        return true;
    }

    struct ChainRun {
        std::vector<std::string> reached; // the gameplay scenes shown, in order
        bool toTheEnd = false;            // the last one's end dialogue is up
    };
    // Plays the chain from kChain[first], the scene on show, to the last scene's end dialogue.
    ChainRun playChainFrom(size_t first) {
        ChainRun run;
        for (size_t i = first; i < kChain.size(); ++i) {
            const std::string& scene = kChain[i];
            run.reached.push_back(scene);
            const std::vector<PlayStep>* steps = playbookOf(scene);
            if (!steps) {
                ADD_FAILURE() << scene << " has no playbook: add its steps to kPlaybooks";
                return run;
            }
            for (const PlayStep& step : *steps) {
                if (!playStep(scene, step)) {
                    return run;
                }
            }
            if (i + 1 == kChain.size()) {
                run.toTheEnd = true;
                return run;
            }
            if (!tickUntil([] { return shownNode("nextIndi"); }, kWaitLimit)) {
                ADD_FAILURE() << scene << " never showed its next indicator";
                return run;
            }
            touched();
            tap("nextIndi");
            const std::string& next = kChain[i + 1];
            if (!tickUntil([&next] { return settled(next); }, 8)) {
                ADD_FAILURE() << scene << " did not hand over to " << next
                              << " (on show: " << runningScreen() << ")";
                return run;
            }
        }
        return run;
    }

    // From the end dialogue, its home button: back to a new main menu with nothing of the game
    // left sounding.
    void endDialogueHome() {
        tap("dialogue/home");
        const auto sounding = engine::AudioEngine::instance().recorder()->soundingEffects();
        ASSERT_EQ(sounding.size(), 1u) << "every effect is stopped before the button's click";
        EXPECT_EQ(sounding[0].path, "sounds/selection.mp3");
        ASSERT_TRUE(tickUntil([] { return settled("MainMenu"); }, 2));
        tickSeconds(2);
        EXPECT_TRUE(engine::AudioEngine::instance().recorder()->soundingEffects().empty());
    }

    // The screens entered, in order, each with the interstitial requests made until the next.
    [[nodiscard]] std::vector<std::pair<std::string, int>> entries() const {
        std::vector<std::pair<std::string, int>> out;
        for (const engine::TraceEvent& event : trace().events()) {
            if (event.kind == "scene") {
                out.emplace_back(event.field("name").asString(), 0);
            } else if (event.kind == "java-out" && !out.empty() &&
                       event.field("json").asString().find("\"loadAdMobInterstitial\"") !=
                           std::string::npos) {
                ++out.back().second;
            }
        }
        return out;
    }
    [[nodiscard]] std::vector<std::string> screensEntered() const {
        std::vector<std::string> out;
        for (const auto& entry : entries()) {
            out.push_back(entry.first);
        }
        return out;
    }
    // Each gameplay scene entered asked for one interstitial (the video scene for none), the
    // other screens for none.
    void expectOneInterstitialPerEntry() const {
        for (const auto& [screen, requests] : entries()) {
            const bool gameplay = screen.rfind("GamePlayScene", 0) == 0;
            EXPECT_EQ(requests, gameplay && screen != kVideoScene ? 1 : 0) << screen;
        }
    }

private:
    size_t m_mark = 0;
};

TEST_F(WholeChain, FromLaunchAlongTheWholeChainAndFromTheEndDialogueHome) {
    launch();
    ASSERT_TRUE(tickUntil([] { return settled("MainMenu"); }, 6));
    tickSeconds(4); // the menu's overlay opens the touch gate 4 s after it is made
    touched();
    tap("play");
    ASSERT_TRUE(tickUntil([] { return settled(kChain.front()); }, 3));

    const ChainRun run = playChainFrom(0);
    std::vector<std::string> expected = {"Splash", "MainMenu"};
    expected.insert(expected.end(), run.reached.begin(), run.reached.end());
    ASSERT_TRUE(run.toTheEnd) << "the chain from launch ends at " << run.reached.back();
    EXPECT_EQ(run.reached, kChain);
    endDialogueHome();
    expected.push_back("MainMenu");
    EXPECT_EQ(screensEntered(), expected);
    expectOneInterstitialPerEntry();
}

TEST(GamePlayChain, TheScenesNextSceneFactoriesLinkTheChainInItsOrder) {
    std::vector<std::string> linked;
    for (const GamePlayChain::Scene& scene : GamePlayChain::scenes()) {
        linked.push_back(scene.name);
        EXPECT_NE(scene.factory, nullptr) << scene.name;
    }
    EXPECT_EQ(linked, kChain);
}

TEST_F(WholeChain, FromButterBoxingToTheEndDialogueAndHome) {
    startScene<GamePlaySceneFourteen>();
    const size_t first = static_cast<size_t>(
        std::find(kChain.begin(), kChain.end(), "GamePlaySceneFourteen") - kChain.begin());
    const ChainRun run = playChainFrom(first);
    EXPECT_TRUE(run.toTheEnd);
    ASSERT_EQ(run.reached,
              (std::vector<std::string>{"GamePlaySceneFourteen", "GamePlaySceneFifteen",
                                        "GamePlaySceneSixteen"}));
    endDialogueHome();
    EXPECT_EQ(screensEntered(),
              (std::vector<std::string>{"GamePlaySceneFourteen", "GamePlaySceneFifteen",
                                        "GamePlaySceneSixteen", "MainMenu"}));
    expectOneInterstitialPerEntry();
}

} // namespace

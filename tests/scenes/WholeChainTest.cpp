// The game played as a player plays it: from launch through the splash screen and the main menu
// along the chain of gameplay scenes, each completed by the taps and drags of its playbook and
// handed over through its next indicator, to the last scene's end dialogue and home again.
//
// The chain is played as far as it is built: a scene counts as built when the game declares its
// assets under its class name. Where the next scene of the chain is not built yet, the hand-over
// must lead nowhere and the run ends there; a built scene without a playbook is a failure.

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/AssetManifest.h"
#include "engine/director/Application.h"
#include "game/app/PlatformStart.h"
#include "game/scenes/play/GamePlaySceneFourteen.h"
#include "scenes/PlayTest.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// The gameplay scenes in the order the chain plays them.
const std::vector<std::string> kChain = {
    "GamePlaySceneThree",    "GamePlaySceneFour",     "GamePlaySceneFive",
    "GamePlaySceneSix",      "GamePlaySceneEight",    "GamePlaySceneNine",
    "GamePlaySceneTen",      "GamePlaySceneEleven",   "GamePlaySceneTwelve",
    "GamePlaySceneThirteen", "GamePlaySceneFourteen", "GamePlaySceneFifteen",
    "GamePlaySceneSixteen",
};
// The one scene that asks for a video advertisement on entry instead of an interstitial.
constexpr const char* kVideoScene = "GamePlaySceneEleven";

// One touch of a playbook: `wait` seconds after the scene's transition has finished (for the
// first step) or after the previous touch, a tap on `node`, or with `onto` a drag of `node` onto
// the centre of `onto` in ten moves. Nodes are found by name or "parent/child" path.
struct PlayStep {
    double wait;
    const char* node;
    const char* onto = nullptr;
};

// What completes each gameplay scene, up to the steps that end in its next indicator (for the
// last scene: in its end dialogue). Add a scene's entry when the scene is built.
const std::vector<std::pair<std::string, std::vector<PlayStep>>> kPlaybooks = {
    {"GamePlaySceneThree", {{6, "rect"}}},
    {"GamePlaySceneFourteen", {{6, "butter1", "box1Front"}, {2, "butter2", "box2Front"}}},
    {"GamePlaySceneFifteen",
     {{1, "butterBox1", "boxFront"}, {2, "butterBox2", "boxFront"}, {2, "butterBox3", "boxFront"}}},
    {"GamePlaySceneSixteen", {{1, "truck"}}},
};

// The end dialogue is up and its buttons shake once this has been heard.
constexpr const char* kEndVoice = "sounds/plenwick/have_so_much_funn.mp3";

const std::vector<PlayStep>* playbookOf(const std::string& scene) {
    for (const auto& [name, steps] : kPlaybooks) {
        if (name == scene) {
            return &steps;
        }
    }
    return nullptr;
}

bool built(const std::string& scene) {
    const auto& entries = engine::AssetManifest::instance().entries();
    return std::any_of(entries.begin(), entries.end(),
                       [&scene](const auto& entry) { return entry.owner == scene; });
}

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

    void playSteps(const std::vector<PlayStep>& steps) {
        for (const PlayStep& step : steps) {
            tickSeconds(step.wait);
            if (step.onto) {
                drag(centreOf(mustFind(step.node)), centreOf(mustFind(step.onto)), 10);
            } else {
                tap(step.node);
            }
        }
    }

    // Plays the chain from kChain[first], the scene on show, as far as it is built; answers the
    // scenes completed.
    std::vector<std::string> playChainFrom(size_t first) {
        std::vector<std::string> completed;
        for (size_t i = first; i < kChain.size(); ++i) {
            const std::string& scene = kChain[i];
            const std::vector<PlayStep>* steps = playbookOf(scene);
            if (!steps) {
                ADD_FAILURE() << scene << " is built but has no playbook: add its taps and drags "
                              << "to kPlaybooks";
                return completed;
            }
            playSteps(*steps);
            if (i + 1 == kChain.size()) {
                completed.push_back(scene);
                break;
            }
            if (!tickUntil([] { return find("nextIndi") && find("nextIndi")->isVisible(); }, 30)) {
                ADD_FAILURE() << scene << " never showed its next indicator";
                return completed;
            }
            completed.push_back(scene);
            tap("nextIndi");
            const std::string& next = kChain[i + 1];
            const bool handedOver = tickUntil([&next] { return settled(next); }, 8);
            if (!built(next)) {
                EXPECT_FALSE(handedOver);
                EXPECT_EQ(runningScreen(), scene)
                    << "the chain ends where the next scene, " << next << ", is not built";
                return completed;
            }
            if (!handedOver) {
                ADD_FAILURE() << scene << " did not hand over to " << next
                              << " (on show: " << runningScreen() << ")";
                return completed;
            }
        }
        return completed;
    }

    // From the end dialogue, its home button: back to a new main menu with nothing left
    // sounding of the game.
    void endDialogueHome() {
        ASSERT_TRUE(tickUntil([this] { return count(kEndVoice) == 1; }, 15));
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
        for (const engine::TraceEvent& event : m_trace.events()) {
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

    // Each gameplay scene entered asked for one interstitial (the video scene for none), the
    // other screens for none.
    void expectOneInterstitialPerEntry() const {
        for (const auto& [screen, requests] : entries()) {
            const bool gameplay = screen.rfind("GamePlayScene", 0) == 0;
            EXPECT_EQ(requests, gameplay && screen != kVideoScene ? 1 : 0) << screen;
        }
    }
    [[nodiscard]] std::vector<std::string> screensEntered() const {
        std::vector<std::string> out;
        for (const auto& entry : entries()) {
            out.push_back(entry.first);
        }
        return out;
    }
};

TEST_F(WholeChain, FromLaunchAlongTheChainAsFarAsItIsBuiltAndFromTheEndDialogueHome) {
    launch();
    ASSERT_TRUE(tickUntil([] { return settled("MainMenu"); }, 6));
    tickSeconds(4); // the menu's overlay opens the touch gate 4 s after it is made
    tap("play");
    ASSERT_TRUE(tickUntil([] { return settled(kChain.front()); }, 3));

    const std::vector<std::string> completed = playChainFrom(0);
    ASSERT_FALSE(completed.empty());
    std::vector<std::string> expected = {"Splash", "MainMenu"};
    expected.insert(expected.end(), kChain.begin(),
                    kChain.begin() + static_cast<long>(completed.size()));
    const bool wholeChain = completed.size() == kChain.size();
    if (wholeChain) {
        endDialogueHome();
        expected.push_back("MainMenu");
    }
    EXPECT_EQ(screensEntered(), expected);
    expectOneInterstitialPerEntry();
    if (!wholeChain) {
        std::cout << "[   NOTE   ] the chain from launch ends at " << completed.back() << " until "
                  << kChain[completed.size()] << " is built\n";
    }
}

TEST_F(WholeChain, FromButterBoxingToTheEndDialogueAndHome) {
    startScene<GamePlaySceneFourteen>();
    const size_t first = static_cast<size_t>(
        std::find(kChain.begin(), kChain.end(), "GamePlaySceneFourteen") - kChain.begin());
    EXPECT_EQ(playChainFrom(first),
              (std::vector<std::string>{"GamePlaySceneFourteen", "GamePlaySceneFifteen",
                                        "GamePlaySceneSixteen"}));
    endDialogueHome();
    EXPECT_EQ(screensEntered(),
              (std::vector<std::string>{"GamePlaySceneFourteen", "GamePlaySceneFifteen",
                                        "GamePlaySceneSixteen", "MainMenu"}));
    expectOneInterstitialPerEntry();
}

} // namespace

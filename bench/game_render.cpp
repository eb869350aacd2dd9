// Real frames of every screen drawn by the software renderer, beside the machine's limit for a
// frame of that size (a plain fill of its pixels, as the renderer clears a frame), in one run:
//   FillFrame/W/H                 pixman's plain fill of a W x H frame;
//   RenderScreen/<screen>/still/W/H    the screen once its intro has played, nobody touching:
//                                 one tick of game time and the frame drawn (the menu's fan
//                                 turns, hint hands loop, as the player sees them);
//   RenderScreen/<screen>/playing/W/H  the same with a finger down and moving every frame and
//                                 every particle system of the screen kept emitting;
//   FirstFrames/<screen>/W/H      the screen's first two frames as the game enters it, its
//                                 pictures decoded and resampled again.
// The design area (960 x 640) is stretched over W x H: one texel a pixel at 960x640, bilinear
// sampling above it.
#include "bench/support/GameBench.h"

#include "engine/director/Director.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "game/scenes/front/MainMenu.h"
#include "game/scenes/front/Splash.h"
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

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using bench::GameBench;

struct Screen {
    const char* name;
    engine::Scene* (*create)();
    double settleSeconds;  // until the screen's intro has played
    int replayEveryFrames; // a screen that leaves by itself is entered again this often; 0: never
};

// The splash screen is measured with its bar filling: it leaves for the menu after its load, so
// it is entered again every second (outside the timing).
const std::array<Screen, 15> kScreens = {{
    {"Splash", &Splash::createScene, 0.5, 30},
    {"MainMenu", &MainMenu::createScene, 8, 0},
    {"GamePlaySceneThree", &GamePlaySceneThree::createScene, 8, 0},
    {"GamePlaySceneFour", &GamePlaySceneFour::createScene, 8, 0},
    {"GamePlaySceneFive", &GamePlaySceneFive::createScene, 8, 0},
    {"GamePlaySceneSix", &GamePlaySceneSix::createScene, 8, 0},
    {"GamePlaySceneEight", &GamePlaySceneEight::createScene, 8, 0},
    {"GamePlaySceneNine", &GamePlaySceneNine::createScene, 8, 0},
    {"GamePlaySceneTen", &GamePlaySceneTen::createScene, 8, 0},
    {"GamePlaySceneEleven", &GamePlaySceneEleven::createScene, 8, 0},
    {"GamePlaySceneTwelve", &GamePlaySceneTwelve::createScene, 8, 0},
    {"GamePlaySceneThirteen", &GamePlaySceneThirteen::createScene, 8, 0},
    {"GamePlaySceneFourteen", &GamePlaySceneFourteen::createScene, 8, 0},
    {"GamePlaySceneFifteen", &GamePlaySceneFifteen::createScene, 8, 0},
    {"GamePlaySceneSixteen", &GamePlaySceneSixteen::createScene, 8, 0},
}};

const std::array<std::array<int, 2>, 3> kSizes = {{{960, 640}, {1440, 960}, {1920, 1280}}};

constexpr double kFrame = 1.0 / 30;
// 8 s of game time: the menu's loops (its fan turns in 7 s) have all come round once.
constexpr int kSteadyAfterFrames = 240;
// Particle systems that have run their course are restarted this often.
constexpr int kRestartEveryFrames = 15;

void BM_FillFrame(benchmark::State& state) {
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    for (auto _ : state) {
        pixman_fill(pixels.data(), width, 32, 0, 0, width, height, 0xFF000000u);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}

// One frame of the game: a finger that is down wiggles by a point either way, the particle
// systems are kept emitting when `playing`, one tick, and the frame drawn.
void playFrame(engine::SoftwareRenderer& renderer, engine::Image& frame, bool playing,
               engine::Vec2 finger, int count) {
    engine::Director& director = engine::Director::instance();
    if (playing) {
        if (count % kRestartEveryFrames == 0) {
            GameBench::keepParticlesEmitting(director.getRunningScene());
        }
        director.handleTouchMoved(0, {finger.x + ((count & 1) ? 1.0f : -1.0f), finger.y});
    }
    director.tick(kFrame);
    renderer.renderFrameInto(frame);
}

// The screen entered and played until its intro is over; when `playing`, a finger goes down.
void enter(const Screen& screen, bool playing, engine::Vec2 finger) {
    GameBench::prepare();
    engine::Director& director = engine::Director::instance();
    director.runWithScene(screen.create());
    GameBench::tickSeconds(screen.settleSeconds);
    if (playing) {
        director.handleTouchBegan(0, finger);
        GameBench::keepParticlesEmitting(director.getRunningScene());
    }
}

void BM_RenderScreen(benchmark::State& state, const Screen& screen, bool playing) {
    const engine::Size output{static_cast<float>(state.range(0)),
                              static_cast<float>(state.range(1))};
    engine::Director& director = engine::Director::instance();
    const engine::Vec2 finger = GameBench::viewCentreOf(nullptr);
    enter(screen, playing, finger);
    engine::SoftwareRenderer renderer;
    engine::Image frame = renderer.renderFrame(output);
    int count = 0;
    const auto dueToEnterAgain = [&] {
        return screen.replayEveryFrames > 0 && count % screen.replayEveryFrames == 0;
    };
    const auto enterAgain = [&] {
        enter(screen, playing, finger);
        playFrame(renderer, frame, playing, finger, ++count);
    };
    // The steady state: the first frames decode the pictures and keep the still ones resampled,
    // and a whole loop of the longest animation makes the copies that every loop after it draws
    // from.
    for (int i = 0; i < kSteadyAfterFrames; ++i) {
        if (dueToEnterAgain()) {
            enterAgain();
        }
        playFrame(renderer, frame, playing, finger, ++count);
    }
    for (auto _ : state) {
        if (dueToEnterAgain()) {
            state.PauseTiming();
            enterAgain();
            state.ResumeTiming();
        }
        playFrame(renderer, frame, playing, finger, ++count);
        benchmark::DoNotOptimize(frame.rgba.data());
        benchmark::ClobberMemory();
    }
    if (playing) {
        director.handleTouchEnded(0, finger);
    }
    GameBench::tearDown();
}

// The first two frames of a screen as the game enters it: the texture cache emptied (each
// screen does so as it starts), so its pictures are decoded, and resampled where they are
// stretched, again; drawn into the frame of the screen before. The first is drawn whole, the
// second where it changed.
void BM_FirstFrames(benchmark::State& state, const Screen& screen) {
    const engine::Size output{static_cast<float>(state.range(0)),
                              static_cast<float>(state.range(1))};
    engine::Director& director = engine::Director::instance();
    enter(screen, false, {});
    engine::SoftwareRenderer renderer;
    engine::Image frame = renderer.renderFrame(output);
    for (auto _ : state) {
        state.PauseTiming();
        GameBench::prepare();
        director.runWithScene(screen.create());
        state.ResumeTiming();
        for (int i = 0; i < 2; ++i) {
            director.tick(kFrame);
            renderer.renderFrameInto(frame);
        }
        benchmark::DoNotOptimize(frame.rgba.data());
        benchmark::ClobberMemory();
    }
    GameBench::tearDown();
}

void registerAll() {
    for (const auto& [width, height] : kSizes) {
        benchmark::RegisterBenchmark("BM_FillFrame", BM_FillFrame)
            ->Args({width, height})
            ->Unit(benchmark::kMicrosecond);
    }
    for (const Screen& screen : kScreens) {
        for (const bool playing : {false, true}) {
            const std::string name =
                std::string("BM_RenderScreen/") + screen.name + (playing ? "/playing" : "/still");
            auto* bench =
                benchmark::RegisterBenchmark(name.c_str(), BM_RenderScreen, screen, playing);
            for (const auto& [width, height] : kSizes) {
                bench->Args({width, height});
            }
            bench->Unit(benchmark::kMicrosecond);
        }
    }
    for (const Screen& screen : kScreens) {
        const std::string name = std::string("BM_FirstFrames/") + screen.name;
        auto* bench = benchmark::RegisterBenchmark(name.c_str(), BM_FirstFrames, screen);
        for (const auto& [width, height] : kSizes) {
            bench->Args({width, height});
        }
        bench->Unit(benchmark::kMicrosecond);
    }
}

} // namespace

int main(int argc, char** argv) {
    GameBench::start();
    registerAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    GameBench::finish();
    return 0;
}

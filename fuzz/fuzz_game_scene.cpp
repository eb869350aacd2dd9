// A damaged install whose gameplay scene's own editor file is any text at all: the scene built
// from it, entered, played with a few frames of touches (a tap on every node of its root, a drag,
// the back key) and drawn with the software renderer. The first byte picks the scene of the
// chain; the rest is the file. Everything else comes from the real pack.
#include "FuzzSupport.h"

#include "engine/content/CsbCache.h"
#include "engine/core/ProcessEnd.h"
#include "engine/core/ReleasePool.h"
#include "engine/director/Director.h"
#include "engine/input/KeyCode.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/scene/Scene.h"
#include "game/app/AppDelegate.h"
#include "game/app/GameHost.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlayScene.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 30;
constexpr size_t kMostTaps = 24; // nodes of the root tapped, in tree order

struct Station {
    GamePlayChain::Factory factory;
    fs::path file; // the scene's own editor file in the scratch pack
};

// What a launch does before a screen is built, as after a fresh process start.
void launchDevice(const fs::path& pack) {
    GameHost::resetProcessState();
    GameHost::setAssetFolder(pack.string());
    AppDelegate::prepareDevice();
}

// A pack of links to the real one, with a folder of its own for the editor files, so that one
// of them can be replaced by a plain file and put back.
fs::path makePack() {
    const fs::path real(DAIRY_ASSETS);
    const fs::path pack = fs::path(fuzz::scratchFolder()) / "assets";
    fs::create_directories(pack / "scenes");
    for (const fs::directory_entry& entry : fs::directory_iterator(real)) {
        if (entry.path().filename() != "scenes") {
            fs::create_symlink(entry.path(), pack / entry.path().filename());
        }
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(real / "scenes")) {
        fs::create_symlink(entry.path(), pack / "scenes" / entry.path().filename());
    }
    return pack;
}

// The chain's scenes with their editor files, read from their setups once with the real pack.
const std::vector<Station>& stations(const fs::path& pack) {
    static const std::vector<Station> all = [&] {
        std::vector<Station> out;
        for (const GamePlayChain::Scene& scene : GamePlayChain::scenes()) {
            launchDevice(pack);
            engine::Scene* built = scene.factory();
            const auto* layer = built->getChildren().empty()
                                    ? nullptr
                                    : dynamic_cast<GamePlayScene*>(built->getChildren()[0].get());
            if (!layer) {
                std::fprintf(stderr, "%s builds no gameplay layer\n", scene.name.c_str());
                std::abort();
            }
            out.push_back({scene.factory, pack / "scenes" / layer->getSetup().editorFile});
        }
        GameHost::resetProcessState();
        return out;
    }();
    return all;
}

void touch(engine::TouchPhase phase, engine::Vec2 point) {
    engine::Director& director = engine::Director::instance();
    const engine::Vec2 view = director.convertToUI(point);
    switch (phase) {
    case engine::TouchPhase::Began:
        director.handleTouchBegan(1, view);
        break;
    case engine::TouchPhase::Moved:
        director.handleTouchMoved(1, view);
        break;
    default:
        director.handleTouchEnded(1, view);
        break;
    }
}

void tick(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::Director::instance().tick(kFrame);
    }
}

// Where a finger would touch a node of the scene root: the centre of its box, which a damaged
// file can put anywhere (even at infinity); touches arrive as the screen would send them.
engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Rect box = node.getBoundingBox();
    return {box.midX(), box.origin.y + box.size.height / 2};
}

void play(GamePlayScene& scene, engine::SoftwareRenderer& renderer) {
    tick(5 * 30); // the intro: first steps are armed within 5 s
    std::vector<engine::Vec2> targets;
    for (const auto& child : scene.getSceneRoot()->getChildren()) {
        if (targets.size() == kMostTaps) {
            break;
        }
        targets.push_back(centreOf(*child));
    }
    for (const engine::Vec2 target : targets) {
        touch(engine::TouchPhase::Began, target);
        tick(1);
        touch(engine::TouchPhase::Ended, target);
        tick(1);
    }
    if (targets.size() >= 2) {
        touch(engine::TouchPhase::Began, targets[0]);
        for (int move = 1; move <= 5; ++move) {
            touch(engine::TouchPhase::Moved,
                  targets[0] + (targets[1] - targets[0]) * (static_cast<float>(move) / 5));
            tick(1);
        }
        touch(engine::TouchPhase::Ended, targets[1]);
    }
    tick(30);
    engine::Director::instance().handleKey(engine::KeyCode::KEY_BACK, true);
    engine::Director::instance().handleKey(engine::KeyCode::KEY_BACK, false);
    tick(15);
    if (engine::Scene* running = engine::Director::instance().getRunningScene()) {
        (void)renderer.render(running, {240, 160});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The exit dialog's "yes" ends the game as it should; here that ends only the run.
    static const bool processEndKept = (engine::setProcessEndHandler([](int) {}), true);
    (void)processEndKept;
    static const fs::path pack = makePack();
    static engine::SoftwareRenderer renderer;
    const std::vector<Station>& chain = stations(pack);
    if (size == 0) {
        return 0;
    }
    const Station& station = chain[data[0] % chain.size()];
    const fs::path real = fs::read_symlink(station.file);
    fs::remove(station.file);
    fuzz::writeFile(station.file.string(), reinterpret_cast<const char*>(data) + 1, size - 1);
    engine::CsbCache::instance().clear();

    launchDevice(pack);
    engine::Director::instance().runWithScene(station.factory());
    engine::Scene* scene = engine::Director::instance().getRunningScene();
    if (auto* layer = scene && !scene->getChildren().empty()
                          ? dynamic_cast<GamePlayScene*>(scene->getChildren()[0].get())
                          : nullptr) {
        play(*layer, renderer);
    }

    GameHost::resetProcessState();
    engine::CsbCache::instance().clear();
    fs::remove(station.file);
    fs::create_symlink(real, station.file);
    return 0;
}

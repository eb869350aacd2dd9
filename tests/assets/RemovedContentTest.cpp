// Every node and every animation the game declares it looks up, removed from a copy of the pack
// one at a time, and the screen that declares it played by the autoplay of the real host: the
// game never dies of it. It plays on (exit 0) or the autoplay reports the screen as stuck,
// naming it (exit 1), and whoever finds the game stuck finds the missing thing named in the
// error output.
#include "engine/content/AssetManifest.h"
#include "engine/content/CsbCache.h"
#include "engine/content/FileUtils.h"
#include "engine/scene/TextureCache.h"
#include "game/app/GameHost.h"
#include "game/scenes/play/GamePlayScene.h"
#include "game/scenes/play/GamePlaySceneFive.h"
#include "game/scenes/play/GamePlaySceneSix.h"
#include "game/scenes/play/GamePlaySceneTen.h"
#include "game/scenes/play/GamePlaySceneThree.h"
#include "support/engine/Emulator.h"
#include "support/engine/TempDir.h"
#include "support/game/GameTest.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::AssetManifest;
using engine::AssetRequirement;

// One thing to take out of the pack.
struct Removal {
    std::string file; // editor file name, as the game names it ("scene6.csb")
    std::string name; // node path ("truck/jar1") or animation name
    bool isAnimation = false;
    std::set<std::string> owners; // who declares it
};

// Every node and animation of the manifest, once each however many owners declare it.
std::vector<Removal> declaredRemovals() {
    std::map<std::tuple<std::string, std::string, bool>, Removal> byName;
    for (const AssetManifest::Entry& entry : AssetManifest::instance().entries()) {
        const AssetRequirement& r = entry.requirement;
        bool isAnimation = false;
        switch (r.kind) {
        case AssetRequirement::Kind::NodeExists:
        case AssetRequirement::Kind::NodeHidden:
        case AssetRequirement::Kind::NodeOutOfReach:
            break;
        case AssetRequirement::Kind::AnimationExists:
            isAnimation = true;
            break;
        case AssetRequirement::Kind::FileExists:
        case AssetRequirement::Kind::EditorFileParses:
            continue;
        }
        const std::string& name = isAnimation ? r.animation : r.node;
        Removal& removal = byName[{r.file, name, isAnimation}];
        removal.file = r.file;
        removal.name = name;
        removal.isAnimation = isAnimation;
        removal.owners.insert(entry.owner);
    }
    std::vector<Removal> out;
    for (auto& [key, removal] : byName) {
        out.push_back(std::move(removal));
    }
    return out;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Removes from `array` the entries whose string member `key` is `value` (or, with `orBelow`,
// starts with `value` + "/").
void removeEntries(json_t* array, const char* key, const std::string& value, bool orBelow) {
    for (size_t i = json_array_size(array); i-- > 0;) {
        const char* text = json_string_value(json_object_get(json_array_get(array, i), key));
        const std::string entry = text ? text : "";
        if (entry == value || (orBelow && entry.rfind(value + "/", 0) == 0)) {
            json_array_remove(array, i);
        }
    }
}

// The editor file's text without the node at `path` (and its tracks, so that the rest of the
// file still reads: a file with a track of a missing node is refused whole) or without the
// animation. Empty when the file does not hold it.
std::string withoutIt(const std::string& original, const Removal& removal) {
    json_error_t error;
    json_t* document = json_loads(original.c_str(), 0, &error);
    if (!document) {
        return "";
    }
    json_t* timeline = json_object_get(document, "timeline");
    bool found = false;
    if (removal.isAnimation) {
        json_t* animations = json_object_get(timeline, "animations");
        const size_t count = json_array_size(animations);
        removeEntries(animations, "name", removal.name, false);
        found = json_array_size(animations) < count;
    } else {
        json_t* parent = json_object_get(document, "root");
        std::string rest = removal.name;
        for (size_t slash; parent && (slash = rest.find('/')) != std::string::npos;) {
            json_t* children = json_object_get(parent, "children");
            json_t* next = nullptr;
            for (size_t i = 0; i < json_array_size(children); ++i) {
                json_t* child = json_array_get(children, i);
                if (rest.compare(0, slash, json_string_value(json_object_get(child, "name"))) ==
                    0) {
                    next = child;
                }
            }
            parent = next;
            rest = rest.substr(slash + 1);
        }
        json_t* children = json_object_get(parent, "children");
        const size_t count = json_array_size(children);
        removeEntries(children, "name", rest, false);
        found = json_array_size(children) < count;
        removeEntries(json_object_get(timeline, "tracks"), "node", removal.name, true);
    }
    char* text = json_dumps(document, JSON_INDENT(1));
    std::string out = found && text ? text : "";
    std::free(text);
    json_decref(document);
    return out;
}

// A finished run of the host.
struct HostRun {
    int status = 0; // the raw wait status
    std::string out;
    std::string err;
};

HostRun runHost(const std::vector<std::string>& arguments, const fs::path& scratch) {
    const fs::path outPath = scratch / "stdout";
    const fs::path errPath = scratch / "stderr";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv;
    // A cross build's host runs under its emulator.
    std::vector<std::string> owned = testing_support::emulatorWords();
    owned.insert(owned.end(), arguments.begin(), arguments.end());
    for (std::string& argument : owned) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    HostRun run;
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &run.status, 0) != pid) {
        run.status = -1;
    }
    posix_spawn_file_actions_destroy(&files);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

// The screens the autoplay can start at (`dairy screens`).
std::set<std::string> playableScreens(const fs::path& scratch) {
    const HostRun run = runHost({DAIRY_HOST, "screens"}, scratch);
    std::set<std::string> screens;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        screens.insert(line);
    }
    return screens;
}

size_t linesNaming(const std::string& text, const std::string& file, const std::string& name) {
    // Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) on "\"" + std::string.
    std::string quoted = "\"";
    quoted.append(name, name.rfind('/') + 1).append("\"");
    size_t count = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        count += line.find(file) != std::string::npos && line.find(quoted) != std::string::npos;
    }
    return count;
}

// What is wrong with one removal's run, or "" when the game came through it.
std::string judge(const Removal& removal, const std::string& screen, const HostRun& run) {
    const std::string what = removal.file + (removal.isAnimation ? " animation " : " node ") +
                             removal.name + " (played from " +
                             (screen.empty() ? std::string("launch") : screen) + "): ";
    for (const char* report : {"Sanitizer", "runtime error:"}) {
        if (run.err.find(report) != std::string::npos) {
            return what + "a sanitizer report\n" + run.err;
        }
    }
    if (run.status == -1 || !WIFEXITED(run.status)) {
        return what + "killed by signal " + std::to_string(WTERMSIG(run.status)) + "\n" + run.err;
    }
    const int code = WEXITSTATUS(run.status);
    if (code == 0) {
        return "";
    }
    const std::string stuckIn = "stuck in " + screen + (screen.empty() ? "" : " ");
    if (code != 1 || run.err.find(stuckIn) == std::string::npos) {
        return what + "exit " + std::to_string(code) + " without a stuck report" +
               (screen.empty() ? "" : " naming " + screen) + "\n" + run.out + run.err;
    }
    if (linesNaming(run.err, removal.file, removal.name) == 0) {
        return what + "stuck, but no error line names the missing thing\n" + run.err;
    }
    return "";
}

class RemovedContent : public ::testing::Test {
protected:
    // Workers, each with its own copy of the pack: as many as the suites may run at once.
    static unsigned workers() {
        const char* jobs = std::getenv("DAIRY_JOBS");
        const int n = jobs ? std::atoi(jobs) : 4;
        return static_cast<unsigned>(std::clamp(n, 1, 8));
    }

    testing_support::TempDir m_scratch;
};

TEST_F(RemovedContent, NoRemovalOfADeclaredNodeOrAnimationKillsTheGame) {
    const std::vector<Removal> removals = declaredRemovals();
    ASSERT_GT(removals.size(), 100u) << "the manifest declares the game's nodes and animations";
    const std::set<std::string> screens = playableScreens(m_scratch.path());
    ASSERT_TRUE(screens.count("GamePlaySceneThree")) << "the host lists its screens";

    std::atomic<size_t> next{0};
    std::mutex guard;
    std::vector<std::string> failures;
    size_t stuck = 0;
    const auto work = [&](unsigned worker) {
        const fs::path scratch = fs::path(m_scratch.path()) / std::to_string(worker);
        const fs::path pack = scratch / "assets";
        fs::create_directories(scratch);
        fs::copy(DAIRY_ASSETS, pack, fs::copy_options::recursive);
        for (size_t i; (i = next++) < removals.size();) {
            const Removal& removal = removals[i];
            const fs::path file = pack / "scenes" / removal.file;
            const std::string original = readFile(file);
            const std::string broken = withoutIt(original, removal);
            // A screen that declares it alone is played from its start; the rest from launch.
            const std::string& owner = *removal.owners.begin();
            const std::string screen =
                removal.owners.size() == 1 && screens.count(owner) ? owner : "";
            std::string failure;
            HostRun run;
            if (broken.empty()) {
                failure = removal.file + ": " + removal.name + " is not in the pack's file";
            } else {
                writeFile(file, broken);
                std::vector<std::string> arguments{DAIRY_HOST,    "play",  "--assets",
                                                   pack.string(), "--jvm", "none"};
                if (!screen.empty()) {
                    arguments.insert(arguments.end(), {"--scene", screen});
                }
                run = runHost(arguments, scratch);
                writeFile(file, original);
                failure = judge(removal, screen, run);
            }
            const std::lock_guard lock(guard);
            stuck += WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1;
            if (!failure.empty()) {
                failures.push_back(failure);
            }
        }
    };
    std::vector<std::thread> threads;
    for (unsigned worker = 0; worker < workers(); ++worker) {
        threads.emplace_back(work, worker);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }

    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
    // Many removals take away what a step needs: the autoplay must then say so, not pass.
    EXPECT_GT(stuck, removals.size() / 10) << "of " << removals.size() << " removals";
    RecordProperty("removals", static_cast<int>(removals.size()));
    RecordProperty("stuck", static_cast<int>(stuck));
}

// ---- in process: what the scene does with a missing node ----

struct MissingNode {
    const char* what;
    engine::Scene* (*createScene)();
    const char* file;
    const char* path; // the node taken out, with its tracks
};

const MissingNode kMissingNodes[] = {
    {"TapStationStep", &GamePlaySceneTen::createScene, "scene10.csb", "wheel1"},
    {"DropTarget", &GamePlaySceneFive::createScene, "scene5.csb", "rect"},
    {"ChildOfANode", &GamePlaySceneSix::createScene, "scene6.csb", "truck/jar1"},
    {"NextIndicator", &GamePlaySceneThree::createScene, "scene3.csb", "nextIndi"},
};

class SceneWithoutANode : public game::test::GameTest,
                          public ::testing::WithParamInterface<MissingNode> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        m_pack = fs::path(m_copy.path()) / "assets";
        fs::copy(DAIRY_ASSETS, m_pack, fs::copy_options::recursive);
        const fs::path file = m_pack / "scenes" / GetParam().file;
        const std::string broken =
            withoutIt(readFile(file), {GetParam().file, GetParam().path, false, {}});
        ASSERT_FALSE(broken.empty());
        writeFile(file, broken);
        GameHost::setAssetFolder(m_pack.string());
        engine::FileUtils::instance().purgeCachedEntries();
        engine::CsbCache::instance().clear();
        engine::TextureCache::instance().removeAllTextures();
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::CsbCache::instance().clear();
        engine::FileUtils::instance().purgeCachedEntries();
    }

    testing_support::TempDir m_copy;
    fs::path m_pack;
};

TEST_P(SceneWithoutANode, OneLineNamesItAndAHiddenStandInOffTheScreenTakesItsPlace) {
    prepareDevice();
    director().runWithScene(GetParam().createScene());
    auto* scene = dynamic_cast<GamePlayScene*>(runningLayer());
    ASSERT_NE(scene, nullptr);
    // The intro, the hints and touches all over the screen, each of which looks nodes up.
    for (int second = 0; second < 30; ++second) {
        tickSeconds(1);
        tapAt({static_cast<float>(second * 32), static_cast<float>(second * 21)});
    }
    tapAt({0, 0});
    tickSeconds(7);
    EXPECT_EQ(runningLayer(), scene) << "the scene runs on, and nothing handed it over";
    size_t lines = 0;
    for (const std::string& line : logLines()) {
        lines += line.find(GetParam().file) != std::string::npos &&
                 line.find(std::string("\"") + fs::path(GetParam().path).filename().string() +
                           "\"") != std::string::npos;
    }
    EXPECT_EQ(lines, 1u) << ::testing::PrintToString(logLines());

    engine::Node* standIn = scene->getSceneRoot();
    for (const auto& name : fs::path(GetParam().path)) {
        standIn = standIn ? standIn->getChildByName(name.string()) : nullptr;
    }
    ASSERT_NE(standIn, nullptr) << "the stand-in takes the node's name and place in the tree";
    EXPECT_FALSE(standIn->isVisible());
    const engine::Rect box = standIn->getBoundingBox();
    const engine::Vec2 corner = standIn->getParent()->convertToWorldSpace(box.origin);
    EXPECT_FALSE(engine::Rect(0, 0, 960, 640).intersectsRect({corner, box.size}))
        << "no touch on the screen reaches it: " << corner.x << ", " << corner.y;
}

INSTANTIATE_TEST_SUITE_P(Cases, SceneWithoutANode, ::testing::ValuesIn(kMissingNodes),
                         [](const auto& param) { return std::string(param.param.what); });

} // namespace

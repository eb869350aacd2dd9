// A broken install: a copy of the real pack that lacks a file, a node or an animation. The
// asset checker names the miss, and the game shows the screen with one error line naming it
// instead of crashing.
#include "engine/content/CsbCache.h"
#include "engine/content/FileUtils.h"
#include "engine/scene/TextureCache.h"
#include "game/app/GameHost.h"
#include "game/scenes/front/MainMenu.h"
#include "support/engine/Emulator.h"
#include "support/engine/TempDir.h"
#include "support/game/GameTest.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testing_support::emulatorCommandPrefix;
using testing_support::TempDir;

// Rewrites the editor file at `path` with `change` applied to its JSON document.
void editCsb(const std::string& path, const std::function<void(json_t*)>& change) {
    json_error_t error;
    json_t* document = json_load_file(path.c_str(), 0, &error);
    ASSERT_NE(document, nullptr) << error.text;
    change(document);
    ASSERT_EQ(json_dump_file(document, path.c_str(), JSON_INDENT(1)), 0);
    json_decref(document);
}

// Removes the member of `array` whose "name" is `name`.
void removeNamed(json_t* array, const char* name) {
    for (size_t i = 0; i < json_array_size(array); ++i) {
        json_t* entry = json_array_get(array, i);
        if (std::string(json_string_value(json_object_get(entry, "name"))) == name) {
            json_array_remove(array, i);
            return;
        }
    }
    ADD_FAILURE() << "no entry " << name;
}

struct Breakage {
    const char* what;
    const char* missing; // what the error line and the checker name
    // Lines naming it: one, but a missing editor file is reported by each load of it and then
    // by the animation the screen plays from it, which the engine keeps as its contract.
    size_t lines;
    void (*apply)(const std::string& pack);
};

const Breakage kBreakages[] = {
    {"FileMissing", "play.csb", 2,
     [](const std::string& pack) { fs::remove(pack + "/scenes/play.csb"); }},
    {"ParticleFileMissing", "particles/click.plist", 1,
     [](const std::string& pack) { fs::remove(pack + "/particles/click.plist"); }},
    {"NodeMissing", "\"blink\"", 1,
     [](const std::string& pack) {
         editCsb(pack + "/scenes/mainPage.csb", [](json_t* document) {
             removeNamed(json_object_get(json_object_get(document, "root"), "children"), "blink");
         });
     }},
    {"AnimationMissing", "\"cloudAni\"", 1,
     [](const std::string& pack) {
         editCsb(pack + "/scenes/mainPage.csb", [](json_t* document) {
             json_t* timeline = json_object_get(document, "timeline");
             removeNamed(json_object_get(timeline, "animations"), "cloudAni");
         });
     }},
};

class BrokenPackTest : public game::test::GameTest, public ::testing::WithParamInterface<Breakage> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        m_pack = m_copy / "assets";
        fs::copy(DAIRY_ASSETS, m_pack, fs::copy_options::recursive);
        GetParam().apply(m_pack);
        GameHost::setAssetFolder(m_pack);
        engine::FileUtils::instance().purgeCachedEntries();
        engine::CsbCache::instance().clear();
        engine::TextureCache::instance().removeAllTextures();
    }
    void TearDown() override {
        GameTest::TearDown();
        engine::CsbCache::instance().clear();
        engine::FileUtils::instance().purgeCachedEntries();
    }

    // Lines of the log that name the missing thing.
    [[nodiscard]] std::vector<std::string> linesNaming(const std::string& missing) const {
        std::vector<std::string> out;
        for (const std::string& line : logLines()) {
            if (line.find(missing) != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }

    TempDir m_copy;
    std::string m_pack;
};

TEST_P(BrokenPackTest, TheCheckerNamesTheMissFirst) {
    const std::string command =
        emulatorCommandPrefix() + "'" DAIRY_BINARY_DIR "/asset_check' '" + m_pack + "' 2>&1";
    FILE* checker = popen(command.c_str(), "r");
    ASSERT_NE(checker, nullptr);
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, checker)) {
        output.append(buffer, n);
    }
    const int status = pclose(checker);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    const std::string firstLine = output.substr(0, output.find('\n'));
    EXPECT_EQ(firstLine.rfind("missing: ", 0), 0u) << output;
    EXPECT_NE(firstLine.find(GetParam().missing), std::string::npos) << output;
}

TEST_P(BrokenPackTest, TheScreenPlaysWithOneErrorLineNamingTheMiss) {
    ::testing::internal::CaptureStderr();
    startScene<MainMenu>();
    tickSeconds(3);
    tapAt({480, 320});
    tickSeconds(2);
    const std::string written = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(runningScreen(), "MainMenu");
    const std::vector<std::string> lines = linesNaming(GetParam().missing);
    ASSERT_EQ(lines.size(), GetParam().lines) << ::testing::PrintToString(logLines());
    EXPECT_NE(written.find(lines[0]), std::string::npos) << "the error goes to stderr too";
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenPackTest, ::testing::ValuesIn(kBreakages),
                         [](const auto& param) { return std::string(param.param.what); });

} // namespace

// `dairy shot`: frames of the autoplay rendered headless to PNG files, checked against the
// pictures of the nodes the game shows (the node layout taken from the same screens built in
// this process).

#include "engine/content/PngImage.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "game/scenes/front/MainMenu.h"
#include "game/scenes/play/GamePlaySceneThree.h"
#include "host/HostProcess.h"
#include "support/engine/TempDir.h"
#include "support/game/GameTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <ostream>

namespace host::test {
namespace {

using testing_support::TempDir;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
        return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

Rgb pixel(const engine::Image& image, int x, int y) {
    const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
    return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
}

// The shot's pixel at a design point (960 x 640, origin bottom left) of a 960 x 640 frame.
Rgb atDesign(const engine::Image& shot, engine::Vec2 point) {
    return pixel(shot, static_cast<int>(point.x), shot.height - 1 - static_cast<int>(point.y));
}

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Where a node stands and the colour at the middle of its picture.
struct NodeLook {
    engine::Vec2 centre;
    Rgb colour;
};

// The autoplay's moments, read from a trace of `dairy play`: a frame of the settled menu (its
// "play" tap), the scene change's veil at half its darkening, the cow door scene settled before
// the door is opened (its first touch), and after it (the tap on the next indicator).
struct Moments {
    double menu = 0;
    double veil = 0;
    double doorClosed = 0;
    double doorOpen = 0;
};

class Shot : public game::test::GameTest {
protected:
    // Each node's picture is its own, or (for an editor's plain node) that of its first child
    // sprite. The colour is taken halfway across and a sixth down from the top, clear of the
    // placeholder pictures' centred captions.
    static std::map<std::string, NodeLook> looksOf(const std::vector<std::string>& names) {
        std::map<std::string, NodeLook> out;
        for (const std::string& name : names) {
            engine::Node* node = mustFind(name);
            auto* sprite = dynamic_cast<engine::Sprite*>(node);
            for (size_t i = 0; !sprite && node && i < node->getChildren().size(); ++i) {
                sprite = dynamic_cast<engine::Sprite*>(node->getChildren()[i].get());
            }
            EXPECT_NE(sprite, nullptr) << name << " shows no picture";
            if (!sprite) {
                continue;
            }
            const engine::Image* image = sprite->getTexture()->getImage();
            const engine::Size size = sprite->getContentSize();
            out[name] = {sprite->convertToWorldSpace({size.width / 2, size.height * 5 / 6}),
                         pixel(*image, image->width / 2, image->height / 6)};
        }
        return out;
    }

    static Moments moments() {
        TempDir dir;
        const std::string trace = dir / "t.jsonl";
        const HostRun run = runHost({"play", "--trace", trace, "--jvm", "none"});
        EXPECT_EQ(run.status, 0) << run.err;
        Moments out;
        std::string screen;
        int touches = 0;
        for (const TraceLine& line : readTrace(trace)) {
            if (line.ev == "scene") {
                screen = line.text("name");
                touches = 0;
                if (screen == "GamePlaySceneThree") {
                    // The incoming scene enters at the fade's midpoint; the veil darkens over
                    // the half before it.
                    out.veil = line.t - 0.125;
                }
            } else if (line.ev == "touch" && line.text("phase") == "began") {
                ++touches;
                if (screen == "MainMenu" && touches == 1) {
                    out.menu = line.t;
                } else if (screen == "GamePlaySceneThree" && touches == 1) {
                    out.doorClosed = line.t;
                } else if (screen == "GamePlaySceneThree") {
                    out.doorOpen = line.t;
                }
            }
        }
        return out;
    }

    static engine::Image decoded(const std::string& path) {
        std::string error;
        std::optional<engine::Image> image = engine::decodePng(path, &error);
        EXPECT_TRUE(image) << error;
        if (!image) {
            return {};
        }
        EXPECT_EQ(image->width, 960);
        EXPECT_EQ(image->height, 640);
        return *image;
    }
};

TEST_F(Shot, TheMenuTheCowDoorAndTheVeilShowAsTheGameDrawsThem) {
    const Moments at = moments();
    ASSERT_GT(at.menu, 0);
    ASSERT_GT(at.doorOpen, at.doorClosed);

    TempDir dir;
    const std::string out = dir / "s.png";
    const auto text = [](double t) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.3f", t);
        return std::string(buffer);
    };
    // In any order: the files are named by their moments.
    const HostRun run =
        runHost({"shot", "--out", out, "--at", text(at.doorOpen), "--at", text(at.menu), "--at",
                 text(at.veil), "--at", text(at.doorClosed), "--jvm", "none"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto file = [&](double t) {
        // As the host names it: milliseconds at most, no trailing zeros.
        std::string seconds = text(t);
        while (seconds.back() == '0') {
            seconds.pop_back();
        }
        if (seconds.back() == '.') {
            seconds.pop_back();
        }
        return dir / ("s-" + seconds + "s.png");
    };
    EXPECT_EQ(linesWith(run.out, "shot: ").size(), 4u) << run.out;
    EXPECT_FALSE(std::filesystem::exists(out)) << "several moments make several files";
    EXPECT_NE(run.out.find("summary"), std::string::npos);

    const engine::Image menu = decoded(file(at.menu));
    const engine::Image veil = decoded(file(at.veil));
    const engine::Image closed = decoded(file(at.doorClosed));
    const engine::Image open = decoded(file(at.doorOpen));
    ASSERT_FALSE(menu.rgba.empty() || veil.rgba.empty() || closed.rgba.empty() ||
                 open.rgba.empty());

    startScene<MainMenu>();
    tickSeconds(0.5);
    for (const auto& [name, look] : looksOf({"play", "moreGames"})) {
        EXPECT_TRUE(near(atDesign(menu, look.centre), look.colour, 12))
            << name << ": the shot has " << atDesign(menu, look.centre) << ", its picture "
            << look.colour;
    }
    // Under the veil at half strength the menu's background shows at about half its colour.
    const engine::Vec2 background{900, 250};
    const Rgb clear = atDesign(menu, background);
    const Rgb veiled = atDesign(veil, background);
    EXPECT_GT(clear.r + clear.g + clear.b, 150) << clear;
    for (const auto& [under, over] : {std::pair{clear.r, veiled.r}, std::pair{clear.g, veiled.g},
                                      std::pair{clear.b, veiled.b}}) {
        EXPECT_GE(over, under * 3 / 10) << clear << " under the veil is " << veiled;
        EXPECT_LE(over, under * 7 / 10 + 1) << clear << " under the veil is " << veiled;
    }

    director().replaceScene(GamePlaySceneThree::createScene());
    tickSeconds(6.5); // the cows have walked in and the door is armed, as at the shot
    std::map<std::string, NodeLook> door = looksOf({"door", "nextIndi"});
    for (const char* name : {"door"}) {
        EXPECT_TRUE(near(atDesign(closed, door[name].centre), door[name].colour, 12))
            << name << ": the shot has " << atDesign(closed, door[name].centre) << ", its picture "
            << door[name].colour;
    }
    // The next indicator is hidden until the cows are out, and shows once it is tapped.
    const NodeLook next = door["nextIndi"];
    EXPECT_FALSE(near(atDesign(closed, next.centre), next.colour, 12))
        << "the hidden indicator was drawn: " << atDesign(closed, next.centre);
    EXPECT_TRUE(near(atDesign(open, next.centre), next.colour, 12))
        << "the shown indicator: " << atDesign(open, next.centre) << ", its picture "
        << next.colour;
}

TEST(ShotCommand, OneMomentWritesTheFileNamedAndNoneShootsTheEndOfTheRun) {
    TempDir dir;
    const std::string script = dir.write("menu.txt", "wait-scene MainMenu\nwait 0.5\n");
    for (const bool withMoment : {true, false}) {
        SCOPED_TRACE(withMoment ? "--at 1" : "at the end");
        const std::string out = dir / (withMoment ? "one.png" : "end.png");
        std::vector<std::string> args = {"shot", "--out", out, "--script", script, "--jvm", "none"};
        if (withMoment) {
            args.insert(args.end(), {"--at", "1"});
        }
        const HostRun run = runHost(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(linesWith(run.out, "shot: " + out).size(), 1u) << run.out;
        ASSERT_TRUE(std::filesystem::exists(out));
        EXPECT_EQ(engine::readPngSize(out)->width, 960.0f);
        if (withMoment) {
            // The run stops after its last shot, long before the script's end.
            EXPECT_EQ(linesWith(run.out, "scenes played:      1 (Splash)").size(), 1u) << run.out;
        }
    }
}

TEST(ShotCommand, TheFrameOptionSizesTheShot) {
    TempDir dir;
    const std::string out = dir / "small.png";
    const HostRun run =
        runHost({"shot", "--out", out, "--at", "0.5", "--frame", "480x320", "--jvm", "none"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::optional<engine::Size> size = engine::readPngSize(out);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 480);
    EXPECT_EQ(size->height, 320);
}

TEST(ShotCommand, BadRequestsAreRefusedNamingTheCause) {
    TempDir dir;
    const std::string out = dir / "x.png";
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {{"shot"}, 2, "shot needs --out"},
        {{"shot", "--out", dir / "x.jpg"}, 2, "must end in .png"},
        {{"shot", "--out", out, "--at", "-1"}, 2, "--at: '-1' is not seconds"},
        {{"shot", "--out", out, "--at", "soon"}, 2, "--at: 'soon' is not"},
        {{"shot", "--out", out, "--at", "2", "--at", "2.0001"}, 2, "give the same file"},
        {{"shot", "--out", dir / "no/such/x.png", "--at", "1"}, 2, "does not exist"},
        {{"play", "--at", "1"}, 2, "--at is an option of shot"},
        {{"play", "--out", out}, 2, "--out is an option of shot"},
        {{"play", "--script", out}, 2, "--script is an option of shot and window"},
        {{"window", "--close-at-end"}, 2, "--close-at-end requires --script"},
        {{"window", "--record", out, "--script", out}, 2, "--script excludes --record"},
        {{"play", "--record", out}, 2, "--record is an option of window"},
        // Past the end of the run: the shots before it are written, the missing one named.
        {{"shot", "--out", out, "--at", "3", "--at", "900"}, 1, "no shot at 900 s"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--jvm", "none"});
        const HostRun run = runHost(args);
        SCOPED_TRACE(args[0] + " " + (args.size() > 2 ? args[1] + " " + args[2] : ""));
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(linesWith(run.err, c.says).size(), 1u) << run.err;
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "x-3s.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "x-900s.png"));
}

} // namespace
} // namespace host::test

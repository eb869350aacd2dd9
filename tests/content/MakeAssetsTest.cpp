// tools/make_assets.py, run on a small pack of its own.
#include "engine/content/PngImage.h"

#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>

using namespace engine;
using testing_support::readFile;
using testing_support::TempDir;
namespace fs = std::filesystem;

namespace {

// Each child stands for one case: a given size, a name far too long for its box, no size, an image
// from the shared list, and an animated sprite. "gen/f1.png" is named only by a key of the
// timeline, so its size must come from the sprite "anim".
const char* kScene = R"({"format": "dairy-csb", "version": 1,
  "root": {"name": "s", "type": "node", "children": [
    {"name": "box", "type": "sprite", "image": "gen/box.png", "size": [40, 30]},
    {"name": "tiny", "type": "sprite", "image": "gen/aVeryLongNameForATinyBox.png", "size": [12, 9]},
    {"name": "plain", "type": "sprite", "image": "gen/plain.png"},
    {"name": "home", "type": "sprite", "image": "home.png"},
    {"name": "anim", "type": "sprite", "image": "gen/f0.png", "size": [20, 20]}]},
  "timeline": {"tracks": [{"node": "anim", "property": "image",
    "keys": [{"frame": 0, "value": "gen/f0.png"}, {"frame": 5, "value": "gen/f1.png"}]}]}})";

// Result of one run; the status stays -1 if the generator did not exit normally.
struct GeneratorRun {
    int status = -1;
    std::string output;
};

// Runs the generator on an asset folder; output and errors are kept together.
GeneratorRun makeAssets(const TempDir& dir, const std::string& assets,
                        const std::string& flags = "") {
    // The log lies beside the asset folder, not in it, and is overwritten by each run.
    const std::string log = (dir / "make_assets.log");
    // The quotes keep paths with spaces whole. The errors are sent after the output has been
    // turned to the log, so both end up there.
    const std::string command = "python3 '" + std::string(DAIRY_SOURCE_DIR) +
                                "/tools/make_assets.py' --assets '" + assets + "' " + flags +
                                " >'" + log + "' 2>&1";
    const int raw = std::system(command.c_str());
    GeneratorRun run;
    // system() gives a wait status, not the exit code; a run ended by a signal has no exit code
    // and counts as -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.output = readFile(log);
    return run;
}

// A missing or unreadable image gives a default Size, so the comparison fails with both sizes
// shown and the test goes on.
Size sizeOf(const std::string& path) {
    return readPngSize(path).value_or(Size());
}

} // namespace

TEST(MakeAssets, MakesEveryNamedImageAtItsSizeWhereTheLookupFindsIt) {
    TempDir dir;
    const std::string assets = (dir / "assets");
    dir.write("assets/scenes/s.csb", kScene);
    const GeneratorRun run = makeAssets(dir, assets);
    ASSERT_EQ(run.status, 0) << run.output;

    // Images of a file under scenes/ go to scenes/, where the search path "scenes" finds them.
    EXPECT_EQ(sizeOf(assets + "/scenes/gen/box.png"), Size(40, 30));
    EXPECT_EQ(sizeOf(assets + "/scenes/gen/aVeryLongNameForATinyBox.png"), Size(12, 9));
    // 64 x 64 is what an image gets when the editor file gives no size.
    EXPECT_EQ(sizeOf(assets + "/scenes/gen/plain.png"), Size(64, 64));
    EXPECT_EQ(sizeOf(assets + "/scenes/gen/f1.png"), Size(20, 20)) << "image track values too";
    // "home.png" is on the shared list (in misc/): made once, there.
    EXPECT_EQ(sizeOf(assets + "/misc/home.png"), Size(64, 64));
    EXPECT_FALSE(fs::exists(assets + "/scenes/home.png"));
    EXPECT_EQ(sizeOf(assets + "/adLoading/bg.png"), Size(960, 640));
    EXPECT_NE(run.output.find("made scenes/gen/box.png 40x30"), std::string::npos) << run.output;

    // A box with a darker border, in a colour of its own, with its name written in ink.
    const std::optional<Image> box = decodePng(assets + "/scenes/gen/box.png");
    const std::optional<Image> plain = decodePng(assets + "/scenes/gen/plain.png");
    // Stops here if an image could not be decoded, since both are dereferenced below.
    ASSERT_TRUE(box && plain);
    const auto pixel = [](const Image& image, int x, int y) {
        // Four bytes per pixel, row after row: in the box, 40 wide, pixel (2, 2) starts at byte (2
        // * 40 + 2) * 4 = 328.
        const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.width + x) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // Two pixels in from the corner is already fill, so the border may be at most 2 pixels wide.
    // (1, 29) lies in the bottom row and must have the border's colour.
    const auto fill = pixel(*box, 2, 2);
    const auto border = pixel(*box, 0, 0);
    EXPECT_EQ(pixel(*box, 1, 29), border);
    EXPECT_LT(border[0] + border[1] + border[2], fill[0] + fill[1] + fill[2]);
    EXPECT_EQ(fill[3], 255);
    EXPECT_NE(fill, pixel(*plain, 2, 2));
    int ink = 0;
    // Columns 4 to 35 and rows 4 to 25 leave a margin of 4 on each side, which keeps the border
    // out of the count. Of these 704 pixels, more than 20 must differ from the fill.
    for (int y = 4; y < 26; ++y) {
        for (int x = 4; x < 36; ++x) {
            ink += pixel(*box, x, y) != fill;
        }
    }
    EXPECT_GT(ink, 20) << "the name is written on the box";
}

TEST(MakeAssets, KeepsExistingImagesAndRepeatsItselfByteForByte) {
    TempDir dir;
    const std::string a = (dir / "a");
    const std::string b = (dir / "b");
    dir.write("a/scenes/s.csb", kScene);
    dir.write("b/scenes/s.csb", kScene);
    // Two folders with the same editor file, so that equal bytes cannot come from the second run
    // simply keeping the first one's images.
    ASSERT_EQ(makeAssets(dir, a).status, 0);
    ASSERT_EQ(makeAssets(dir, b).status, 0);
    for (const char* image : {"scenes/gen/box.png", "scenes/gen/aVeryLongNameForATinyBox.png",
                              "misc/soundOn.png", "adLoading/bar.png"}) {
        EXPECT_EQ(readFile(a + "/" + image), readFile(b + "/" + image)) << image;
    }

    // An image that is there (say, real art) stays, unless asked with --force.
    const std::string art = a + "/scenes/gen/box.png";
    // Kept before the file is overwritten; the forced run at the end must give exactly these bytes
    // again.
    const std::string before = readFile(art);
    dir.write("a/scenes/gen/box.png", "real art");
    const GeneratorRun again = makeAssets(dir, a);
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(readFile(art), "real art");
    // Every image is there by now, so the second run has nothing to make.
    EXPECT_NE(again.output.find("0 made"), std::string::npos) << again.output;
    ASSERT_EQ(makeAssets(dir, a, "--force").status, 0);
    EXPECT_EQ(readFile(art), before);
}

TEST(MakeAssets, BadEditorFilesFailNamingTheFileAndWriteNothingOutside) {
    struct Case {
        const char* what;
        std::string csb;
        const char* mentions;
    };
    // Leaves the list of children and the root open; each case adds its children and closes them
    // with "]}}".
    const std::string head = R"({"format": "dairy-csb", "version": 1, "root": {"name": "r",
        "type": "node", "children": [)";
    const std::vector<Case> cases = {
        {"not JSON", "{\"format\": ", "bad.csb:1:"},
        {"unknown type", head + R"({"name": "a", "type": "button"}]}})", "unknown type"},
        {"sprite without image", head + R"({"name": "a", "type": "sprite"}]}})", "\"image\""},
        {"climbing out", head + R"({"name": "a", "type": "sprite", "image": "../../x.png"}]}})",
         "inside the asset pack"},
        {"absolute", head + R"({"name": "a", "type": "sprite", "image": "/tmp/x.png"}]}})",
         "inside the asset pack"},
        {"sizes disagree",
         head + R"({"name": "a", "type": "sprite", "image": "x.png", "size": [10, 10]},
                   {"name": "b", "type": "sprite", "image": "x.png", "size": [20, 10]}]}})",
         "10x10"},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that no file from an earlier one can be mistaken for
        // output of this one.
        TempDir dir;
        // The assets lie two levels deep, so that "../../x.png" still lands inside the temporary
        // folder: in its top if taken from assets, in pack if taken from scenes. Both places are
        // checked below.
        const std::string assets = (dir / "pack/assets");
        dir.write("pack/assets/scenes/bad.csb", c.csb);
        const GeneratorRun run = makeAssets(dir, assets);
        EXPECT_NE(run.status, 0) << c.what;
        EXPECT_NE(run.output.find("bad.csb"), std::string::npos) << c.what << ": " << run.output;
        EXPECT_NE(run.output.find(c.mentions), std::string::npos) << c.what << ": " << run.output;
        EXPECT_FALSE(fs::exists((dir / "x.png"))) << c.what;
        EXPECT_FALSE(fs::exists((dir / "pack/x.png"))) << c.what;
        // A run that succeeds makes this shared image whatever the editor file says. Its absence
        // shows that the bad file stopped the run before anything was written there.
        EXPECT_FALSE(fs::exists(assets + "/misc/home.png")) << c.what << ": nothing half-done";
    }
}

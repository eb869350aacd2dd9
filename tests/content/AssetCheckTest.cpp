/*
 * Checks asset requirements against a small pack written to a temporary folder. The fixture builds
 * the pack and a resolver over it; check() then turns a list of requirements into one text per
 * miss, and an empty list means the pack is sound. Other tests call AssetCheck::nodeBox directly
 * to verify the geometry that reach checks depend on: parent chain, timeline pose, root placement,
 * rotation and scale. The last test covers how a name is resolved to a file. Expected boxes are in
 * root coordinates with y pointing up.
 */
#include "engine/content/AssetCheck.h"
#include "engine/content/PngImage.h"

#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using testing_support::TempDir;
using Req = AssetRequirement;

namespace {

// A dialog whose panel sits above the screen at frame 0 and comes down by frame 20.
const char* kDialog = R"({"format": "dairy-csb", "version": 1,
  "root": {"name": "dialog", "type": "node", "size": [960, 640], "children": [
    {"name": "panel", "type": "node", "position": [480, 900], "size": [400, 200],
     "anchor": [0.5, 0.5], "children": [
       {"name": "ok", "type": "sprite", "image": "ok.png", "position": [100, 50], "size": [80, 40]},
       {"name": "sized", "type": "sprite", "image": "sized.png", "position": [300, 50]}]},
    {"name": "hint", "type": "sprite", "image": "hint.png", "size": [10, 10], "visible": false}]},
  "timeline": {"duration": 60,
    "animations": [{"name": "in", "start": 0, "end": 20}, {"name": "long", "start": 0, "end": 60}],
    "tracks": [{"node": "panel", "property": "position",
                "keys": [{"frame": 0, "value": [480, 900]}, {"frame": 20, "value": [480, 320]}]}]}})";

class AssetCheckFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // ok.png and hint.png are named in the scene but never written; the checks below still
        // pass because both nodes carry their own size and no requirement asks for the images.
        m_dir.write("scenes/dialog.csb", kDialog);
        m_dir.write("scenes/broken.csb", "{\"format\": ");
        // Not a real image: fileExists looks for the file without decoding it.
        m_dir.write("misc/only.png", "x");
        // Four bytes per pixel, so 30 * 20 * 4 = 2400. This has to be a real PNG because the node
        // "sized" has no size of its own and takes 30x20 from it.
        Image image{30, 20, std::vector<uint8_t>(30 * 20 * 4, 200)};
        ASSERT_TRUE(writePng((m_dir / "scenes/sized.png"), image));
        // Built from the folder's path, so m_dir has to live as long as the resolver is used.
        m_resolve = AssetCheck::searchPathResolver(m_dir.path(), {"misc", "scenes"});
    }
    std::vector<std::string> check(const std::vector<Req>& requirements) {
        return AssetCheck::check(requirements, m_resolve);
    }
    std::shared_ptr<const CsbDocument> dialog() {
        std::string error;
        auto doc = CsbDocument::parse(kDialog, "dialog.csb", &error);
        // Records the failure but still returns null, so callers assert on the result before
        // dereferencing it.
        EXPECT_TRUE(doc) << error;
        return doc;
    }

    TempDir m_dir;
    AssetResolver m_resolve;
};

} // namespace

TEST_F(AssetCheckFixture, ASoundPackHasNoMisses) {
    const RootPlacement centred{Vec2(480, 320), Vec2(0.5f, 0.5f)};
    // The names cover the ways to be found: only.png through misc, dialog.csb through scenes, and
    // scenes/dialog.csb directly. At frame 0 the panel spans y 800 to 1000, above the 640 high
    // root, and its children move with it. "in" is 20 frames long, under the limit of 30.
    EXPECT_EQ(check({Req::fileExists("only.png"), Req::fileExists("scenes/dialog.csb"),
                     Req::editorFileParses("dialog.csb"),
                     Req::nodeExists("dialog.csb", "panel/ok", CsbNodeType::Sprite),
                     Req::nodeExists("dialog.csb", ""), Req::nodeHidden("dialog.csb", "hint"),
                     Req::animationExists("dialog.csb", "in", 30),
                     Req::nodeOutOfReach("dialog.csb", "panel", 0, centred),
                     Req::nodeOutOfReach("dialog.csb", "panel/ok", 0, centred),
                     Req::nodeOutOfReach("dialog.csb", "panel/sized", 0, centred)}),
              std::vector<std::string>{});
}

TEST_F(AssetCheckFixture, MissesNameTheFileTheNodeAndTheFault) {
    struct Case {
        Req requirement;
        std::vector<std::string> mentions;
    };
    // From misc, "../scenes/dialog.csb" would lead to an existing file, so its miss shows that
    // climbing names are refused. With the root left at the origin, the panel's frame 0 box moves
    // by (-480, -320) to x -200 to 200 and y 480 to 680, which reaches into the screen.
    const std::vector<Case> cases = {
        {Req::fileExists("nowhere.png"), {"nowhere.png", "not found"}},
        {Req::fileExists("../scenes/dialog.csb"), {"not found"}},
        {Req::editorFileParses("broken.csb"), {"broken.csb", "does not load", "not valid JSON"}},
        {Req::nodeExists("dialog.csb", "panel/cancel"),
         {"dialog.csb", "\"panel/cancel\"", "missing"}},
        {Req::nodeExists("dialog.csb", "panel", CsbNodeType::Sprite),
         {"\"panel\"", "is a node, expected a sprite"}},
        {Req::nodeHidden("dialog.csb", "panel/ok"), {"\"panel/ok\"", "visible in the file"}},
        {Req::nodeHidden("dialog.csb", "gone"), {"\"gone\"", "missing"}},
        {Req::animationExists("dialog.csb", "out"), {"animation \"out\"", "missing"}},
        {Req::animationExists("dialog.csb", "long", 30),
         {"animation \"long\"", "60 frames long, at most 30"}},
        // Pose at the end of "in": the panel is on screen.
        {Req::nodeOutOfReach("dialog.csb", "panel/ok", 20, {Vec2(480, 320), Vec2(0.5f, 0.5f)}),
         {"\"panel/ok\"", "within reach at frame 20"}},
        // The root left at the origin with anchor 0.5 shifts everything by half a screen.
        {Req::nodeOutOfReach("dialog.csb", "panel", 0, {std::nullopt, Vec2(0.5f, 0.5f)}),
         {"within reach at frame 0"}},
        {Req::nodeOutOfReach("dialog.csb", "panel/none", 0), {"\"panel/none\"", "no node"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> misses = check({c.requirement});
        // Fatal, because misses[0] is read next; it also shows that one broken requirement does
        // not yield several texts.
        ASSERT_EQ(misses.size(), 1u) << c.mentions.front();
        for (const std::string& mention : c.mentions) {
            EXPECT_NE(misses[0].find(mention), std::string::npos)
                << "\"" << misses[0] << "\" does not mention " << mention;
        }
    }
}

TEST_F(AssetCheckFixture, ABadFileIsReportedOnce) {
    // Five requirements give three misses: the two on broken.csb share one, the two on gone.csb
    // share one, and the bad node in dialog.csb gets its own. Misses keep the order of the
    // requirements.
    const std::vector<std::string> misses =
        check({Req::nodeExists("broken.csb", "a"), Req::animationExists("broken.csb", "b"),
               Req::nodeExists("gone.csb", "a"), Req::nodeHidden("gone.csb", "b"),
               Req::nodeExists("dialog.csb", "x")});
    ASSERT_EQ(misses.size(), 3u);
    EXPECT_NE(misses[0].find("broken.csb"), std::string::npos);
    EXPECT_NE(misses[1].find("gone.csb: file not found"), std::string::npos);
    EXPECT_NE(misses[2].find("\"x\""), std::string::npos);
}

TEST_F(AssetCheckFixture, BoxesFollowTheParentChainAndTheTimeline) {
    const auto doc = dialog();
    ASSERT_TRUE(doc);
    std::string error;
    const auto box = [&](const char* path, double frame, RootPlacement root = {}) {
        const std::optional<Rect> r =
            AssetCheck::nodeBox(*doc, path, frame, root, m_resolve, &error);
        EXPECT_TRUE(r) << path << ": " << error;
        // An empty box lets the test go on after a failure, which the line above has already
        // recorded along with the error text.
        return r.value_or(Rect());
    };
    // Panel 400x200 centred on its position; "ok" 80x40 centred at (100, 50) inside it.
    EXPECT_EQ(box("panel", 20), Rect(280, 220, 400, 200));
    // The panel's lower-left corner is (480 - 200, 320 - 100) = (280, 220); inside it "ok" starts
    // at (100 - 40, 50 - 20) = (60, 30).
    EXPECT_EQ(box("panel/ok", 20), Rect(280 + 60, 220 + 30, 80, 40));
    // At frame 10 the panel's y is (900 + 320) / 2 = 610, so its bottom is 510 and that of "ok" is
    // 510 + 30 = 540.
    EXPECT_EQ(box("panel/ok", 10), Rect(340, 250 + 290, 80, 40)); // halfway down
    // A sprite without a size takes its image's (30x20).
    EXPECT_EQ(box("panel/sized", 20), Rect(280 + 285, 220 + 40, 30, 20));
    // Placing the 960x640 root at the centre with anchor 0.5 is the identity here.
    EXPECT_EQ(box("panel/ok", 20, {Vec2(480, 320), Vec2(0.5f, 0.5f)}), box("panel/ok", 20));
    // The empty path is the root itself, whose corner lands at (480 - 0.5 * 960, 320 - 0.5 * 640)
    // = (0, 0).
    EXPECT_EQ(box("", 0, {Vec2(480, 320), Vec2(0.5f, 0.5f)}), Rect(0, 0, 960, 640));

    EXPECT_FALSE(AssetCheck::nodeBox(*doc, "panel/missing", 0, {}, m_resolve, &error));
    EXPECT_NE(error.find("no node"), std::string::npos);
}

TEST(AssetCheck, BoxesRotateClockwiseAndScale) {
    const std::string text = R"({"format": "dairy-csb", "version": 1,
      "root": {"name": "r", "type": "node", "children": [
        {"name": "turned", "type": "sprite", "image": "a.png", "size": [100, 50],
         "position": [200, 200], "rotation": 90},
        {"name": "corner", "type": "node", "size": [100, 50], "position": [200, 200],
         "rotation": 90},
        {"name": "big", "type": "node", "scale": [2, 3], "position": [10, 10], "children": [
          {"name": "child", "type": "node", "size": [10, 10], "position": [5, 5]}]}]}})";
    std::string error;
    const auto doc = CsbDocument::parse(text, "t.csb", &error);
    ASSERT_TRUE(doc) << error;
    const auto box = [&](const char* path) {
        // An empty resolver is enough, since the one sprite states its size and no image has to be
        // opened.
        const std::optional<Rect> r = AssetCheck::nodeBox(*doc, path, 0, {}, {}, &error);
        EXPECT_TRUE(r) << error;
        return r.value_or(Rect());
    };
    // Rotation brings rounding errors, so edges are compared within a thousandth instead of
    // exactly.
    const auto near = [](const Rect& a, const Rect& b) {
        return std::abs(a.minX() - b.minX()) < 1e-3 && std::abs(a.minY() - b.minY()) < 1e-3 &&
               std::abs(a.maxX() - b.maxX()) < 1e-3 && std::abs(a.maxY() - b.maxY()) < 1e-3;
    };
    // About its centre: 100x50 stands up as 50x100.
    EXPECT_PRED2(near, box("turned"), Rect(175, 150, 50, 100));
    // About its lower-left corner, clockwise with y up: the long side points down.
    EXPECT_PRED2(near, box("corner"), Rect(200, 100, 50, 100));
    // The parent's scale applies to both offset and size: x is 10 + 2 * 5 = 20, y is 10 + 3 * 5 =
    // 25, and 10x10 becomes 20x30.
    EXPECT_PRED2(near, box("big/child"), Rect(20, 25, 20, 30));
}

TEST(AssetCheck, ResolverTriesTheNameThenEachSearchPathInOrder) {
    TempDir dir;
    // Every file holds the name of its folder, so the content read back tells which of several
    // files with the same name was chosen.
    dir.write("a.png", "root");
    dir.write("misc/a.png", "misc");
    dir.write("misc/b.png", "misc");
    dir.write("scenes/b.png", "scenes");
    dir.write("scenes/c.png", "scenes");
    dir.write("scenes/sub/d.png", "scenes");
    const AssetResolver resolve = AssetCheck::searchPathResolver(dir.path(), {"misc", "scenes"});
    const auto from = [&](const std::string& name) {
        const std::string full = resolve(name);
        // An empty result means not found; "-" stands for it because no file here has that
        // content.
        return full.empty() ? std::string("-") : testing_support::readFile(full);
    };
    EXPECT_EQ(from("a.png"), "root");
    EXPECT_EQ(from("b.png"), "misc");
    EXPECT_EQ(from("c.png"), "scenes");
    EXPECT_EQ(from("sub/d.png"), "scenes");
    EXPECT_EQ(from("scenes/c.png"), "scenes");
    // "misc" exists but is a folder. Both names with ".." would reach the existing a.png if joined
    // to a search path, so they must be refused by their form rather than by a failed lookup.
    for (const char* missing : {"e.png", "", "misc", "../a.png", "sub/../../a.png"}) {
        EXPECT_EQ(from(missing), "-") << missing;
    }
    EXPECT_EQ(from((dir / "a.png")), "-") << "absolute names are not pack names";
}

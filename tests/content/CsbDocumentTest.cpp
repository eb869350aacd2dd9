/*
 * Feeds small JSON texts to CsbDocument::parse and checks the node tree and timeline that come
 * out, or the error text when it refuses. String helpers wrap children and a timeline in a valid
 * outer object, so a case spells out just the part it is about. Later tests sample parsed tracks
 * at chosen frames, load documents from disk through CsbCache, and build documents of thousands of
 * items for the duplicate checks. The tests share no state: each one parses its own text, and the
 * cache test works in its own temporary folder.
 */
#include "engine/content/CsbDocument.h"
#include "engine/content/CsbCache.h"

#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// A refusal is recorded with the parser's message but does not stop the test, and null is
// returned. Callers therefore need their own ASSERT_TRUE before they touch the document.
std::shared_ptr<const CsbDocument> parseOk(const std::string& text) {
    std::string error;
    auto doc = CsbDocument::parse(text, "test.csb", &error);
    EXPECT_TRUE(doc) << error;
    return doc;
}

// A document around a root's children and a timeline.
std::string document(const std::string& children, const std::string& timeline = "") {
    // The children are pasted in as raw JSON, so the caller writes the commas between them. The
    // root is named "r", a name that never appears in the paths the tests look up.
    std::string text =
        R"({"format": "dairy-csb", "version": 1, "root": {"name": "r", "type": "node",
        "children": [)" +
        children + "]}";
    // With no timeline text the field is left out altogether, not written as an empty object, so
    // the same helper also serves the tests of a document without a timeline.
    if (!timeline.empty()) {
        text += ", \"timeline\": " + timeline;
    }
    return text + "}";
}

// A chain of `depth` nodes, each the only child of the one before, with the root as the first:
// nested(2) is a root holding one childless node. Each node opens an object and an array, so the
// JSON itself nests about twice as deep as the nodes do.
std::string nested(int depth) {
    std::string text = R"({"format": "dairy-csb", "version": 1, "root": )";
    for (int i = 0; i < depth; ++i) {
        text += R"({"name": "n", "type": "node", "children": [)";
    }
    // Closes in the reverse order of opening, the children array before its node. The outermost
    // object is closed by the return.
    for (int i = 0; i < depth; ++i) {
        text += "]}";
    }
    return text + "}";
}

} // namespace

// The first sprite gives its fields values other than the defaults, so a field the parser ignored
// would show. The other nodes leave fields out to show what is filled in.
TEST(CsbDocument, ReadsEveryNodeFieldAndTheDefaults) {
    const auto doc = parseOk(document(R"(
        {"name": "s", "type": "sprite", "image": "a/s.png", "position": [10, 20.5],
         "anchor": [0, 1], "size": [120, 160], "scale": [2, 3], "rotation": 45, "opacity": 128,
         "visible": false, "z": -2, "globalZ": 1.5, "tag": 7,
         "children": [{"name": "p", "type": "particle", "plist": "particles/p.plist"}]},
        {"name": "plain", "type": "sprite", "image": "b.png", "scale": 0.5},
        {"name": "group", "type": "node"})"));
    ASSERT_TRUE(doc);
    const CsbNodeSpec& s = *doc->findNode("s");
    EXPECT_EQ(s.type, CsbNodeType::Sprite);
    EXPECT_EQ(s.image, "a/s.png");
    EXPECT_EQ(s.position, Vec2(10, 20.5f));
    EXPECT_EQ(s.anchor, Vec2(0, 1));
    // The size is optional and is dereferenced on the next line, so its presence has to be
    // asserted, not just expected.
    ASSERT_TRUE(s.size);
    EXPECT_EQ(*s.size, Size(120, 160));
    EXPECT_EQ(s.scale, Vec2(2, 3));
    EXPECT_FLOAT_EQ(s.rotation, 45);
    EXPECT_FLOAT_EQ(s.opacity, 128);
    EXPECT_FALSE(s.visible);
    EXPECT_EQ(s.z, -2);
    EXPECT_FLOAT_EQ(s.globalZ, 1.5f);
    EXPECT_EQ(s.tag, 7);

    // Nested nodes are reached by names joined with a slash, starting below the root.
    const CsbNodeSpec& p = *doc->findNode("s/p");
    EXPECT_EQ(p.plist, "particles/p.plist");
    // Sprites and particles are anchored at their centre when the text gives no anchor; a plain
    // node, checked further down, gets (0, 0).
    EXPECT_EQ(p.anchor, Vec2(0.5f, 0.5f));

    const CsbNodeSpec& plain = *doc->findNode("plain");
    EXPECT_EQ(plain.anchor, Vec2(0.5f, 0.5f));
    // A single number for scale applies to both axes, so 0.5 reads as (0.5, 0.5), while a pair
    // such as [2, 3] sets them separately.
    EXPECT_EQ(plain.scale, Vec2(0.5f, 0.5f));
    // A size left out stays unset instead of becoming zero, so code using the document can tell
    // the two apart.
    EXPECT_FALSE(plain.size);
    EXPECT_TRUE(plain.visible);
    EXPECT_FLOAT_EQ(plain.opacity, 255);
    EXPECT_FALSE(plain.tag);

    const CsbNodeSpec& group = *doc->findNode("group");
    // The default anchor depends on the node's type, so changing the sprite's default must not
    // move plain nodes.
    EXPECT_EQ(group.anchor, Vec2(0, 0));
    EXPECT_EQ(group.scale, Vec2(1, 1));

    // A document without a timeline still has one to ask: it is empty and lasts 0 frames, so
    // callers need no special case.
    EXPECT_EQ(doc->timeline().duration, 0);
    EXPECT_TRUE(doc->timeline().animations.empty());
    EXPECT_TRUE(doc->timeline().tracks.empty());
}

TEST(CsbDocument, FindsNodesByPath) {
    const auto doc = parseOk(document(R"({"name": "bg", "type": "node", "children": [
        {"name": "yes", "type": "node"}, {"name": "no", "type": "node"}]})"));
    ASSERT_TRUE(doc);
    // Compares addresses: the empty path must give the root itself, not a copy of it.
    EXPECT_EQ(doc->findNode(""), &doc->root());
    EXPECT_EQ(doc->findNode("bg/no")->name, "no");
    // In turn: a name that exists only deeper down, a child that is not there, a step below a
    // leaf, a trailing slash and a leading slash. A path is matched step by step from the root,
    // and an empty step matches nothing.
    for (const char* missing : {"yes", "bg/maybe", "bg/yes/deeper", "bg/", "/bg"}) {
        EXPECT_EQ(doc->findNode(missing), nullptr) << missing;
    }
}

TEST(CsbDocument, DurationDefaultsToTheLastFrameUsed) {
    // The text gives no duration. The animation ends at frame 40 but the last key stands at 90, so
    // both animations and keys must be considered, and the larger wins.
    const auto doc = parseOk(document(R"({"name": "a", "type": "node"})", R"({
        "animations": [{"name": "x", "start": 0, "end": 40}],
        "tracks": [{"node": "a", "property": "rotation",
                    "keys": [{"frame": 0, "value": 0}, {"frame": 90, "value": 10}]}]})"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->timeline().duration, 90);
    ASSERT_TRUE(doc->findAnimation("x"));
    // The length is the animation's own span, 40 - 0, and is not stretched to the timeline's 90
    // frames.
    EXPECT_EQ(doc->findAnimation("x")->length(), 40);
    EXPECT_EQ(doc->findAnimation("y"), nullptr);
}

// A text that must be refused, with a label for the test output and the fragments its error must
// contain, every one of them.
struct BadDocument {
    const char* what;
    std::string text;
    std::vector<std::string> mentions; // every error must also name the file
};

TEST(CsbDocument, RejectsBadDocumentsNamingFileAndField) {
    // A valid node for the timeline cases, so that the fault lies in the timeline and not in the
    // tree it refers to.
    const std::string ok = R"({"name": "a", "type": "node"})";
    // Positions in the messages count from 0. For keys at frames 0, 120 and 100 the fault is at
    // key 2, the third, "frame 100 after frame 120". A nameless child is called by its place,
    // "root, child 0", and a deeper node by its path, "bg/yes". In the first case the stray comma
    // stands after the line break, hence "test.csb:2:".
    const std::vector<BadDocument> cases = {
        {"not JSON", "{\"format\": \n  \"dairy-csb\",,", {"test.csb:2:", "not valid JSON"}},
        {"duplicate JSON key",
         R"({"format": "dairy-csb", "format": "dairy-csb", "version": 1, "root": {}})",
         {"duplicate"}},
        {"wrong format", R"({"format": "other", "version": 1, "root": {}})", {"\"format\""}},
        {"newer version",
         R"({"format": "dairy-csb", "version": 2, "root": {}})",
         {"unsupported version 2"}},
        {"no root", R"({"format": "dairy-csb", "version": 1})", {"\"root\""}},
        {"unknown top-level field",
         R"({"format": "dairy-csb", "version": 1, "root": {}, "x": 1})",
         {"unknown field \"x\""}},
        {"missing type", document(R"({"name": "a"})"), {"node \"a\"", "\"type\""}},
        {"unknown type",
         document(R"({"name": "a", "type": "button"})"),
         {"node \"a\"", "unknown type \"button\""}},
        {"unknown field",
         document(R"({"name": "a", "type": "node", "postion": [1, 2]})"),
         {"node \"a\"", "unknown field \"postion\""}},
        {"position of 3",
         document(R"({"name": "a", "type": "node", "position": [1, 2, 3]})"),
         {"node \"a\"", "\"position\""}},
        {"position as text",
         document(R"({"name": "a", "type": "node", "position": "1,2"})"),
         {"node \"a\"", "\"position\""}},
        {"negative size",
         document(R"({"name": "a", "type": "node", "size": [-1, 2]})"),
         {"\"size\""}},
        {"opacity over 255",
         document(R"({"name": "a", "type": "node", "opacity": 300})"),
         {"\"opacity\"", "0 to 255"}},
        {"z not an integer", document(R"({"name": "a", "type": "node", "z": 1.5})"), {"\"z\""}},
        {"visible as number",
         document(R"({"name": "a", "type": "node", "visible": 0})"),
         {"\"visible\""}},
        {"image on a node",
         document(R"({"name": "a", "type": "node", "image": "a.png"})"),
         {"node \"a\"", "\"image\" is only for sprites"}},
        {"sprite without image",
         document(R"({"name": "a", "type": "sprite"})"),
         {"node \"a\"", "needs an \"image\""}},
        {"particle without plist",
         document(R"({"name": "a", "type": "particle"})"),
         {"node \"a\"", "\"plist\""}},
        {"image climbing out",
         document(R"({"name": "a", "type": "sprite", "image": "../x.png"})"),
         {"node \"a\"", "\"image\""}},
        {"absolute image",
         document(R"({"name": "a", "type": "sprite", "image": "/etc/x.png"})"),
         {"\"image\""}},
        {"child without name", document(R"({"type": "node"})"), {"root, child 0", "\"name\""}},
        {"name with slash", document(R"({"name": "a/b", "type": "node"})"), {"\"a/b\""}},
        {"two children of one name", document(ok + "," + ok), {"two children named \"a\""}},
        {"deep fault names the path",
         document(R"({"name": "bg", "type": "node", "children": [
             {"name": "yes", "type": "sprite", "image": "y.png", "scale": "big"}]})"),
         {"node \"bg/yes\"", "\"scale\""}},
        {"unknown timeline field",
         document(ok, R"({"frames": 3})"),
         {"timeline", "unknown field \"frames\""}},
        {"animation end before start",
         document(ok, R"({"animations": [{"name": "x", "start": 10, "end": 5}]})"),
         {"animation 0 (\"x\")", "\"end\""}},
        {"two animations of one name",
         document(ok, R"({"animations": [{"name": "x", "start": 0, "end": 5},
                                         {"name": "x", "start": 0, "end": 5}]})"),
         {"animation 1 (\"x\")", "second animation"}},
        {"animation past duration",
         document(ok, R"({"duration": 10, "animations": [{"name": "x", "start": 0, "end": 20}]})"),
         {"timeline", "past the duration 10"}},
        {"unknown property",
         document(ok, R"({"tracks": [{"node": "a", "property": "alpha",
                                      "keys": [{"frame": 0, "value": 1}]}]})"),
         {"track 0", "unknown property \"alpha\""}},
        {"track on a missing node",
         document(ok, R"({"tracks": [{"node": "a/b", "property": "opacity",
                                      "keys": [{"frame": 0, "value": 1}]}]})"),
         {"track 0 (\"a/b\" opacity)", "no node"}},
        {"image track on a plain node",
         document(ok, R"({"tracks": [{"node": "a", "property": "image",
                                      "keys": [{"frame": 0, "value": "x.png"}]}]})"),
         {"track 0", "only a sprite"}},
        {"keys out of order",
         document(ok, R"({"tracks": [{"node": "a", "property": "rotation",
             "keys": [{"frame": 0, "value": 0}, {"frame": 120, "value": 1},
                      {"frame": 100, "value": 2}]}]})"),
         {"track 0 (\"a\" rotation), key 2", "frame 100 after frame 120"}},
        {"two keys on one frame",
         document(ok, R"({"tracks": [{"node": "a", "property": "rotation",
             "keys": [{"frame": 5, "value": 0}, {"frame": 5, "value": 1}]}]})"),
         {"key 1", "frames must increase"}},
        {"no keys",
         document(ok, R"({"tracks": [{"node": "a", "property": "rotation", "keys": []}]})"),
         {"track 0", "\"keys\""}},
        {"value of the wrong type",
         document(ok, R"({"tracks": [{"node": "a", "property": "visible",
                                      "keys": [{"frame": 0, "value": 1}]}]})"),
         {"key 0", "visible value"}},
        {"opacity value out of range",
         document(ok, R"({"tracks": [{"node": "a", "property": "opacity",
                                      "keys": [{"frame": 0, "value": -3}]}]})"),
         {"key 0", "opacity value"}},
        {"two tracks for one property",
         document(ok, R"({"tracks": [
             {"node": "a", "property": "rotation", "keys": [{"frame": 0, "value": 0}]},
             {"node": "a", "property": "rotation", "keys": [{"frame": 9, "value": 0}]}]})"),
         {"track 1", "second track"}},
    };
    // Expectations rather than assertions, so one failing case does not hide the rest of the
    // table.
    for (const BadDocument& c : cases) {
        std::string error;
        EXPECT_FALSE(CsbDocument::parse(c.text, "test.csb", &error)) << c.what;
        // A search backwards from position 0 can match only at the very start, so this demands
        // that the error begins with the file name.
        EXPECT_EQ(error.rfind("test.csb:", 0), 0u) << c.what << ": " << error;
        for (const std::string& mention : c.mentions) {
            EXPECT_NE(error.find(mention), std::string::npos)
                << c.what << ": \"" << error << "\" does not mention " << mention;
        }
    }
}

// Tests both sides of the boundary: a chain of exactly kMaxNodeDepth nodes, root included, is
// accepted, and one node more is refused.
TEST(CsbDocument, RefusesNodeTreesDeeperThanTheLimit) {
    std::string error;
    EXPECT_TRUE(CsbDocument::parse(nested(CsbDocument::kMaxNodeDepth), "deep.csb", &error))
        << error;
    EXPECT_FALSE(CsbDocument::parse(nested(CsbDocument::kMaxNodeDepth + 1), "deep.csb", &error));
    EXPECT_NE(error.find("deep.csb"), std::string::npos) << error;
    // The number is written out here, so a change of kMaxNodeDepth needs this text changed too.
    EXPECT_NE(error.find("deeper than 64"), std::string::npos) << error;
    // Far deeper than any node limit: refused without exhausting the stack.
    EXPECT_FALSE(CsbDocument::parse(nested(5000), "deep.csb", &error));
    // Asks only for the file name, not for the wording about the limit, so it does not matter
    // which stage of parsing turns the text away.
    EXPECT_NE(error.find("deep.csb"), std::string::npos) << error;
}

// Covers the properties that blend: a pair, a single number, and a scale whose keys mix the two
// notations.
TEST(CsbTimeline, SamplesLinearlyBetweenKeysAndHoldsOutside) {
    const auto doc = parseOk(document(R"({"name": "a", "type": "sprite", "image": "a.png"})", R"({
        "tracks": [
          {"node": "a", "property": "position",
           "keys": [{"frame": 10, "value": [0, 100]}, {"frame": 20, "value": [100, 0]},
                    {"frame": 40, "value": [100, 200]}]},
          {"node": "a", "property": "opacity",
           "keys": [{"frame": 0, "value": 0}, {"frame": 60, "value": 255}]},
          {"node": "a", "property": "scale", "keys": [{"frame": 0, "value": 1},
                                                      {"frame": 10, "value": [3, 2]}]}]})"));
    ASSERT_TRUE(doc);
    // Tracks are picked by index here and below, which relies on the document keeping them in the
    // order of the text.
    const CsbTrack& position = doc->timeline().tracks[0];
    struct Case {
        double frame;
        Vec2 expected;
    };
    // Frame 17.5 is 0.75 of the way from key 10 to key 20, so x is 75 and y is 25. Frame 30 is
    // halfway from 20 to 40, where x stays 100 and y climbs from 0 to 100. Frames 0 and 1000 lie
    // outside the keys and take the first and the last value.
    for (const Case& c : std::vector<Case>{{0, {0, 100}},
                                           {10, {0, 100}},
                                           {15, {50, 50}},
                                           {17.5, {75, 25}},
                                           {20, {100, 0}},
                                           {30, {100, 100}},
                                           {40, {100, 200}},
                                           {1000, {100, 200}}}) {
        // The sample's field to read depends on the track's property: `vector` for position and
        // scale, `number` for opacity, `flag` for visible and `image` for image.
        const Vec2 v = CsbTimelineSpec::sample(position, c.frame).vector;
        EXPECT_NEAR(v.x, c.expected.x, 1e-4) << "frame " << c.frame;
        EXPECT_NEAR(v.y, c.expected.y, 1e-4) << "frame " << c.frame;
    }
    // Half of 0 to 255 is 127.5: opacity is not rounded to a whole number while it blends.
    EXPECT_NEAR(CsbTimelineSpec::sample(doc->timeline().tracks[1], 30).number, 127.5, 1e-4);
    // The first key's plain 1 counts as (1, 1), so halfway to (3, 2) is (2, 1.5). These values are
    // exact in binary, which is why no tolerance is needed.
    EXPECT_EQ(CsbTimelineSpec::sample(doc->timeline().tracks[2], 5).vector, Vec2(2, 1.5f));
}

// A flag or a file name has no value in between, so each key's value holds until the frame of the
// next key.
TEST(CsbTimeline, VisibleAndImageStepAtTheirKeys) {
    const auto doc = parseOk(document(R"({"name": "a", "type": "sprite", "image": "a.png"})", R"({
        "tracks": [
          {"node": "a", "property": "visible",
           "keys": [{"frame": 10, "value": false}, {"frame": 20, "value": true}]},
          {"node": "a", "property": "image",
           "keys": [{"frame": 0, "value": "f0.png"}, {"frame": 6, "value": "f1.png"},
                    {"frame": 12, "value": "f2.png"}]}]})"));
    ASSERT_TRUE(doc);
    const CsbTrack& visible = doc->timeline().tracks[0];
    const CsbTrack& image = doc->timeline().tracks[1];
    struct Case {
        double frame;
        bool visible;
        const char* image;
    };
    // The change comes exactly on the key's frame: 5.9 still shows f0.png and 6 shows f1.png. At
    // frame 0 `visible` is already false although its first key stands at 10, because the first
    // key's value also holds before it.
    for (const Case& c : std::vector<Case>{{0, false, "f0.png"},
                                           {5.9, false, "f0.png"},
                                           {6, false, "f1.png"},
                                           {11.99, false, "f1.png"},
                                           {19.99, false, "f2.png"},
                                           {20, true, "f2.png"},
                                           {500, true, "f2.png"}}) {
        EXPECT_EQ(CsbTimelineSpec::sample(visible, c.frame).flag, c.visible) << c.frame;
        EXPECT_EQ(CsbTimelineSpec::sample(image, c.frame).image, c.image) << c.frame;
    }
}

TEST(CsbCache, ReadsAFileOnceAndDoesNotKeepFailures) {
    testing_support::TempDir dir;
    // The file starts out broken so that the first load fails, and it is then replaced under the
    // same path.
    const std::string path = dir.write("a.csb", "{ broken");
    CsbCache cache;
    std::string error;
    EXPECT_FALSE(cache.load(path, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;

    dir.write("a.csb", document(R"({"name": "x", "type": "node"})"));
    // This succeeds only if the earlier failure was not remembered; a cached failure would hide
    // the repaired file.
    const auto first = cache.load(path, &error);
    ASSERT_TRUE(first) << error;
    const auto second = cache.load(path, &error);
    // Both loads must give the very same document, not two equal ones.
    EXPECT_EQ(first, second);
    // One read for the broken text and one for the good text. The second successful load adds
    // none, and a failed parse still counts as a read.
    EXPECT_EQ(cache.fileReads(), 2u);
    // Only the good document is held; the failure takes up no entry.
    EXPECT_EQ(cache.size(), 1u);

    EXPECT_FALSE(cache.load((dir / "missing.csb"), &error));
    EXPECT_NE(error.find("missing.csb"), std::string::npos) << error;
    EXPECT_FALSE(cache.load(dir.path(), &error)) << "a folder is not a file";

    cache.clear();
    // After clear() the same path yields a new document object although the file has not changed,
    // which shows that it was parsed again.
    EXPECT_NE(cache.load(path, &error), first);
}

namespace {

// `count` sibling plain nodes "n0".."n<count-1>", each with an opacity track, and as many
// animations "a0".., then `extra` appended to the animations and `extraTrack` to the tracks.
std::string manyItems(int count, const std::string& extraAnimation = "",
                      const std::string& extraTrack = "") {
    // The three lists grow side by side: round i adds node "n<i>", animation "a<i>" and an opacity
    // track on that node. No name or track repeats, so any duplicate comes from the extra text.
    std::string children, animations, tracks;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // The comma goes before every item but the first, so the list ends cleanly and can be
        // extended.
        children += std::string(i ? "," : "") + R"({"name": "n)" + n + R"(", "type": "node"})";
        animations +=
            std::string(i ? "," : "") + R"({"name": "a)" + n + R"(", "start": 0, "end": 1})";
        tracks += std::string(i ? "," : "") + R"({"node": "n)" + n +
                  R"(", "property": "opacity", "keys": [{"frame": 0, "value": 1}]})";
    }
    // Extra text is pasted straight after the last item, so it has to bring its own leading comma.
    // Its first item then has index `count`.
    return document(children, R"({"animations": [)" + animations + extraAnimation +
                                  R"(], "tracks": [)" + tracks + extraTrack + "]}");
}

} // namespace

// The duplicate checks span the whole file, however far apart the two items stand, and a name
// counts once per parent only.
TEST(CsbDocument, RefusesDuplicatesFarApartAndAllowsOneNameUnderTwoParents) {
    constexpr int kItems = 3000;
    // The same text without extras must parse first; otherwise the refusals below might come from
    // the size of the document and not from the duplicate.
    const auto many = parseOk(manyItems(kItems));
    ASSERT_TRUE(many);
    // Braces make the constant unsigned like size(), avoiding a comparison of mixed signs, and
    // would not compile if the value did not fit.
    EXPECT_EQ(many->timeline().tracks.size(), size_t{kItems});
    EXPECT_EQ(many->findAnimation("a2999")->end, 1);

    // The same 3000 nodes as in manyItems, built separately because the repeated child has to go
    // inside the children list, where manyItems takes no extra.
    std::string siblings;
    for (int i = 0; i < kItems; ++i) {
        siblings += std::string(i ? "," : "") + R"({"name": "n)" + std::to_string(i) +
                    R"(", "type": "node"})";
    }
    struct Late {
        const char* what;
        std::string text;
        std::string mention;
    };
    // Each repeat clashes with item 0 from the far end of its list, so comparing neighbours alone
    // would miss it. Counting from 0, the added one is number 3000. The repeated track has another
    // value, 2 instead of 1: node and property decide, not the keys.
    const std::vector<Late> late = {
        {"animation of the first one's name",
         manyItems(kItems, R"(, {"name": "a0", "start": 0, "end": 1})"),
         "animation 3000 (\"a0\"): a second animation"},
        {"track of the first one's node and property",
         manyItems(
             kItems, "",
             R"(, {"node": "n0", "property": "opacity", "keys": [{"frame": 0, "value": 2}]})"),
         "track 3000 (\"n0\" opacity): a second track"},
        {"child of the first one's name",
         document(siblings + R"(, {"name": "n0", "type": "node"})"), "two children named \"n0\""},
    };
    for (const Late& c : late) {
        std::string error;
        EXPECT_FALSE(CsbDocument::parse(c.text, "test.csb", &error)) << c.what;
        EXPECT_NE(error.find(c.mention), std::string::npos) << c.what << ": " << error;
    }

    // "x" under both parents, one a sprite, one a plain node: each track finds its own.
    const std::string twoParents = document(
        R"({"name": "p1", "type": "node", "children": [
               {"name": "x", "type": "sprite", "image": "x.png"}]},
           {"name": "p2", "type": "node", "children": [{"name": "x", "type": "node"}]})",
        R"({"tracks": [
               {"node": "p1/x", "property": "image", "keys": [{"frame": 0, "value": "y.png"}]},
               {"node": "p2/x", "property": "opacity", "keys": [{"frame": 0, "value": 1}]},
               {"node": "p1/x", "property": "opacity", "keys": [{"frame": 0, "value": 1}]}]})");
    const auto both = parseOk(twoParents);
    ASSERT_TRUE(both);
    // All three tracks stay: two share a node but differ in property, and two share the property
    // and the last name but differ in parent. A check by last name alone would take the latter for
    // duplicates.
    EXPECT_EQ(both->timeline().tracks.size(), 3u);
    std::string error;
    // The counterpart: the image track now points at the plain "x" under p2. The sprite of the
    // same name under p1 must not make it acceptable.
    const std::string imageOnPlain = document(
        R"({"name": "p1", "type": "node", "children": [
               {"name": "x", "type": "sprite", "image": "x.png"}]},
           {"name": "p2", "type": "node", "children": [{"name": "x", "type": "node"}]})",
        R"({"tracks": [
               {"node": "p2/x", "property": "image", "keys": [{"frame": 0, "value": "y.png"}]}]})");
    EXPECT_FALSE(CsbDocument::parse(imageOnPlain, "test.csb", &error));
    EXPECT_NE(error.find("track 0 (\"p2/x\" image): only a sprite"), std::string::npos) << error;
    // Tracks follow the same strict paths as findNode: a trailing, doubled or leading slash, a
    // name without its parent, and a step below a leaf all find nothing, and the whole document is
    // refused.
    for (const char* path : {"p1/", "p1//x", "/p1/x", "x", "p1/x/y"}) {
        const std::string text = document(R"({"name": "p1", "type": "node", "children": [
                {"name": "x", "type": "node"}]})",
                                          R"({"tracks": [{"node": ")" + std::string(path) +
                                              R"(", "property": "opacity",
                                              "keys": [{"frame": 0, "value": 1}]}]})");
        EXPECT_FALSE(CsbDocument::parse(text, "test.csb", &error)) << path;
        EXPECT_NE(error.find("no node at that path"), std::string::npos) << path << ": " << error;
    }
}

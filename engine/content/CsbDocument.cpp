/*
 * Turns the JSON text of an editor file into a tree of node specs and a timeline, and answers path
 * look-ups and frame sampling on the result. CsbDocument::parse loads the text with jansson and
 * gives the JSON tree to a CsbParser, which fills the nodes first and the timeline after them,
 * because tracks are resolved against the index of children built on the way. The first fault
 * stores its text in the parser, and false then travels up the calls until parse answers null. The
 * small readers in the unnamed namespace check single values and leave it to the parser to say
 * where the fault lies.
 */
#include "engine/content/CsbDocument.h"

#include <jansson.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace engine {

const char* csbNodeTypeName(CsbNodeType type) {
    switch (type) {
    case CsbNodeType::Node:
        return "node";
    case CsbNodeType::Sprite:
        return "sprite";
    case CsbNodeType::Particle:
        return "particle";
    }
    // Reached only by a value outside the enumerators. The switch has no default case, so a
    // compiler can warn when a new type is left without a name.
    return "?";
}

// parseProperty compares a file's text with these names, so changing one here changes what files
// may say, not just the error texts.
const char* csbPropertyName(CsbProperty property) {
    switch (property) {
    case CsbProperty::Position:
        return "position";
    case CsbProperty::Scale:
        return "scale";
    case CsbProperty::Rotation:
        return "rotation";
    case CsbProperty::Opacity:
        return "opacity";
    case CsbProperty::Visible:
        return "visible";
    case CsbProperty::Image:
        return "image";
    }
    return "?";
}

// Looks at direct children only and compares whole names; splitting a path at its slashes is the
// caller's work. The pointer aims into `children` and lasts as long as that vector is not changed.
const CsbNodeSpec* CsbNodeSpec::child(std::string_view childName) const {
    for (const CsbNodeSpec& c : children) {
        if (c.name == childName) {
            return &c;
        }
    }
    return nullptr;
}

// The parser refuses a second animation of the same name, so in a parsed document the first match
// is the only one.
const CsbAnimation* CsbTimelineSpec::findAnimation(std::string_view name) const {
    for (const CsbAnimation& a : animations) {
        if (a.name == name) {
            return &a;
        }
    }
    return nullptr;
}

// The paths are compared as text, with "" for the root's own tracks. The pointers aim into
// `tracks`, in file order, and a parsed document holds at most one track for a node and property.
std::vector<const CsbTrack*> CsbTimelineSpec::tracksOf(std::string_view nodePath) const {
    std::vector<const CsbTrack*> result;
    for (const CsbTrack& t : tracks) {
        if (t.node == nodePath) {
            result.push_back(&t);
        }
    }
    return result;
}

// Before the first key and after the last the value is held; between two keys it is blended in a
// straight line. With rotation 0 at frame 10 and 90 at frame 20, frame 15 gives t = 0.5 and 45
// degrees, while frame 25 gives 90. The keys must be sorted by frame, as parseTrackKeys makes
// sure.
CsbValue CsbTimelineSpec::sample(const CsbTrack& track, double frame) {
    const std::vector<CsbKey>& keys = track.keys;
    // The parser refuses a track without keys, so this serves a CsbTrack filled in some other way;
    // front() and back() below need at least one key.
    if (keys.empty()) {
        return {};
    }
    if (frame <= keys.front().frame) {
        return keys.front().value;
    }
    if (frame >= keys.back().frame) {
        return keys.back().value;
    }
    // Finds the first key after `frame`. The two returns above have dealt with frames at or beyond
    // the ends, so `next` is neither the first key nor the end, and the key before it exists.
    const auto next = std::upper_bound(keys.begin(), keys.end(), frame,
                                       [](double f, const CsbKey& k) { return f < k.frame; });
    const CsbKey& b = *next;
    const CsbKey& a = *(next - 1);
    // A flag or a file name has no value halfway, so it holds until the next key's frame. With
    // images at frames 0 and 10, frame 9.9 still shows the first.
    if (track.property == CsbProperty::Visible || track.property == CsbProperty::Image) {
        return a.value;
    }
    // The divisor is not zero because frames strictly increase, and frames are not negative, so
    // their difference fits an int.
    const auto t = static_cast<float>((frame - a.frame) / (b.frame - a.frame));
    CsbValue v;
    // Both members are blended whatever the property is. The one this property does not use has
    // the same default in both keys and comes out unchanged.
    v.vector = a.value.vector + (b.value.vector - a.value.vector) * t;
    v.number = a.value.number + (b.value.number - a.value.number) * t;
    return v;
}

// The path starts below the root, so the root's own name is no part of it: "bg/yes" is the child
// "yes" of the root's child "bg", and "" is the root itself.
const CsbNodeSpec* CsbDocument::findNode(std::string_view path) const {
    const CsbNodeSpec* node = &m_root;
    if (path.empty()) {
        return node;
    }
    // Every name between the slashes counts: "bg/" and "bg//yes" name no node.
    for (;;) {
        const size_t slash = path.find('/');
        // When no slash is left, substr up to npos takes the whole rest, so the last name needs no
        // case of its own. A trailing slash leaves "" to look up, which no parsed child is called.
        node = node->child(path.substr(0, slash));
        if (!node || slash == std::string_view::npos) {
            return node;
        }
        path.remove_prefix(slash + 1);
    }
}

// Walks the JSON tree once, filling the document and stopping at the first fault. Error texts
// are built only on failure, so the walk allocates nothing but the document itself.
class CsbParser {
public:
    CsbParser(const std::string& file, CsbDocument& document) : m_file(file), m_doc(document) {}

    bool parseDocument(json_t* top);
    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    bool parseNode(json_t* object, CsbNodeSpec& spec, int depth);
    bool parseNodeTypeField(json_t* object, CsbNodeSpec& spec);
    bool parseChildren(json_t* children, CsbNodeSpec& spec, int depth);
    bool parseTimeline(json_t* object);
    bool parseAnimation(json_t* object, size_t index);
    bool parseTrack(json_t* object, size_t index);
    bool parseTrackTarget(json_t* node, json_t* property, CsbTrack& track, size_t index);
    bool parseTrackKeys(json_t* keys, CsbTrack& track, size_t index);

    // "timeline: animation 3"; "timeline: track 5", with its node and property once known.
    // Made only for an error: a file that parses builds no text.
    [[nodiscard]] static std::string animationWhere(size_t index);
    [[nodiscard]] static std::string trackWhere(size_t index, const CsbTrack* track);

    // "root", or node "a/b" for the node being parsed.
    [[nodiscard]] std::string nodeWhere() const;
    // The node at a track's path, through the children's index; null when there is none.
    [[nodiscard]] const CsbNodeSpec* resolveTrackNode(std::string_view path) const;
    // Returns false in every case, so a caller can report and leave in one statement. The text
    // reads like: menu.csb: node "bg/yes": missing "name".
    bool fail(const std::string& where, const std::string& what) {
        m_error = m_file + ": " + where + ": " + what;
        return false;
    }

    // Both references belong to the caller, and the file name and the document must outlive the
    // parser. CsbDocument::parse keeps the parser on its own stack, which guarantees that.
    const std::string& m_file;
    CsbDocument& m_doc;
    // parseChildren pushes a name before it goes down into a child and pops it afterwards, so
    // during the walk this is the way to the current node.
    std::vector<const std::string*> m_path; // names from the root's child down to the node
    std::string m_error;

    // Indexes that keep the duplicate checks and the tracks' node look-ups at one hash each, so
    // the parse stays linear in the file's size. The views point into the document, whose
    // vectors are sized once before they are filled.
    struct ChildKey {
        // The parent is part of the key because names need to differ only among siblings: "a/icon"
        // and "b/icon" may both exist.
        const CsbNodeSpec* parent;
        std::string_view name;
        bool operator==(const ChildKey&) const = default;
    };
    struct ChildKeyHash {
        // Two keys with equal hashes cost only time, since operator== compares both fields.
        size_t operator()(const ChildKey& key) const {
            return std::hash<std::string_view>()(key.name) ^
                   (std::hash<const void*>()(key.parent) * 31);
        }
    };
    struct TrackKey {
        std::string_view node;
        CsbProperty property;
        bool operator==(const TrackKey&) const = default;
    };
    struct TrackKeyHash {
        size_t operator()(const TrackKey& key) const {
            // The multiplication spreads the small enum number over many bits, so that tracks of
            // one node with different properties do not differ in the lowest bits alone.
            return std::hash<std::string_view>()(key.node) ^
                   (static_cast<size_t>(key.property) * 0x9e3779b97f4a7c15ULL);
        }
    };
    std::unordered_map<ChildKey, const CsbNodeSpec*, ChildKeyHash> m_children;
    std::unordered_set<std::string_view> m_animationNames;
    std::unordered_set<TrackKey, TrackKeyHash> m_tracks;
};

namespace {

// Takes JSON integers and reals alike. On failure `out` keeps its old value, and a null `value`,
// which is how a missing field arrives, simply fails the type test.
bool readNumber(json_t* value, float& out) {
    if (!json_is_number(value)) {
        return false;
    }
    const double d = json_number_value(value);
    // The bound lies far below the largest float, about 3.4e38, so the cast cannot overflow and
    // the difference of two values in sample() stays finite.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Only a JSON integer will do: 3.0 is a real to jansson and is refused. As in readNumber, a
// missing field fails here, so callers need no separate test for it.
bool readInt(json_t* value, int& out) {
    if (!json_is_integer(value)) {
        return false;
    }
    const json_int_t i = json_integer_value(value);
    // jansson's integers can be wider than int, so the range is tested before the cast; 3000000000
    // is refused and not wrapped to a negative number.
    if (i < INT_MIN || i > INT_MAX) {
        return false;
    }
    out = static_cast<int>(i);
    return true;
}

// The length must be exactly 2. `x` may already be written when the second number turns out bad,
// which does no harm as long as callers give up on the file.
bool readPair(json_t* value, float& x, float& y) {
    return json_is_array(value) && json_array_size(value) == 2 &&
           readNumber(json_array_get(value, 0), x) && readNumber(json_array_get(value, 1), y);
}

bool readVec2(json_t* value, Vec2& out) {
    return readPair(value, out.x, out.y);
}

// A scale is a pair or one number for both axes.
bool readScale(json_t* value, Vec2& out) {
    float s = 0;
    if (readNumber(value, s)) {
        out = {s, s};
        return true;
    }
    return readVec2(value, out);
}

// Asset names are relative names inside the pack: nothing absolute, no way up.
bool isPackName(const char* name) {
    // Refuses an empty name, a leading slash, and a backslash at any position, so that "/" is the
    // only separator the loop below has to know.
    if (!*name || *name == '/' || std::strchr(name, '\\')) {
        return false;
    }
    std::string_view rest(name);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        // An empty part comes from a doubled slash, as in "images//cow.png". Only a part that is
        // exactly ".." is refused, so "a..b.png" passes.
        if (part.empty() || part == "..") {
            return false;
        }
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return true;
}

bool parseNodeType(const char* text, CsbNodeType& out) {
    if (std::strcmp(text, "node") == 0) {
        out = CsbNodeType::Node;
    } else if (std::strcmp(text, "sprite") == 0) {
        out = CsbNodeType::Sprite;
    } else if (std::strcmp(text, "particle") == 0) {
        out = CsbNodeType::Particle;
    } else {
        return false;
    }
    return true;
}

bool parseProperty(const char* text, CsbProperty& out) {
    // A new property has to be added to this list as well as to csbPropertyName, or files that
    // name it are refused as having an unknown property.
    static constexpr CsbProperty kAll[] = {CsbProperty::Position, CsbProperty::Scale,
                                           CsbProperty::Rotation, CsbProperty::Opacity,
                                           CsbProperty::Visible,  CsbProperty::Image};
    for (CsbProperty p : kAll) {
        if (std::strcmp(text, csbPropertyName(p)) == 0) {
            out = p;
            return true;
        }
    }
    return false;
}

std::string quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// A node's fields as its key readers fill them.
struct NodeFields {
    CsbNodeSpec& spec;
    bool isRoot;
    // Put aside by readChildrenKey. parseNode goes down into the children only after the node's
    // other keys and its required fields have passed.
    json_t* children = nullptr;
    bool named = false;
};

// Reads one key of a node into `node`; on a bad value returns false with `error` saying why.
using NodeKeyReader = bool (*)(NodeFields& node, json_t* value, std::string& error);

// Returns false in every case, so a reader can be written as "read it || mustBe(...)", where the
// text is built only if the reading failed.
bool mustBe(const char* key, const char* what, std::string& error) {
    error = quoted(key) + " must be " + what;
    return false;
}

bool readPackName(json_t* value, std::string& out) {
    if (!json_is_string(value) || !isPackName(json_string_value(value))) {
        return false;
    }
    out = json_string_value(value);
    return true;
}

// This replaces the default that parseNodeTypeField chose by node type, which is set before the
// keys are read; a file without an anchor keeps that default.
bool readAnchorKey(NodeFields& node, json_t* value, std::string& error) {
    return readVec2(value, node.spec.anchor) || mustBe("anchor", "an array of 2 numbers", error);
}

bool readChildrenKey(NodeFields& node, json_t* value, std::string& error) {
    if (!json_is_array(value)) {
        return mustBe("children", "an array of nodes", error);
    }
    node.children = value;
    return true;
}

bool readGlobalZKey(NodeFields& node, json_t* value, std::string& error) {
    return readNumber(value, node.spec.globalZ) || mustBe("globalZ", "a number", error);
}

bool readImageKey(NodeFields& node, json_t* value, std::string& error) {
    // The type is known by now wherever "type" stands in the object, because parseNodeTypeField
    // runs before the keys are walked.
    if (node.spec.type != CsbNodeType::Sprite) {
        error = "\"image\" is only for sprites";
        return false;
    }
    return readPackName(value, node.spec.image) ||
           mustBe("image", "a relative file name inside the asset pack", error);
}

// A child's name was checked by its parent, against its siblings.
bool readNameKey(NodeFields& node, json_t* value, std::string& error) {
    if (!json_is_string(value)) {
        return mustBe("name", "a string", error);
    }
    // Only the root takes its name here, and since it is no part of a path, it may be empty or
    // hold a slash. A child's name was stored by parseChildren, and views in m_children and a
    // pointer in m_path already refer to that string, so it must not be assigned again.
    if (node.isRoot) {
        node.spec.name = json_string_value(value);
    }
    node.named = true;
    return true;
}

bool readOpacityKey(NodeFields& node, json_t* value, std::string& error) {
    float& opacity = node.spec.opacity;
    // The number is written before its range is tested, so a refused value stays in the spec; the
    // whole document is dropped in that case. Both ends count as valid.
    return (readNumber(value, opacity) && opacity >= 0 && opacity <= 255) ||
           mustBe("opacity", "a number from 0 to 255", error);
}

bool readPositionKey(NodeFields& node, json_t* value, std::string& error) {
    return readVec2(value, node.spec.position) ||
           mustBe("position", "an array of 2 numbers", error);
}

bool readPlistKey(NodeFields& node, json_t* value, std::string& error) {
    if (node.spec.type != CsbNodeType::Particle) {
        error = "\"plist\" is only for particle nodes";
        return false;
    }
    return readPackName(value, node.spec.plist) ||
           mustBe("plist", "a relative file name inside the asset pack", error);
}

bool readRotationKey(NodeFields& node, json_t* value, std::string& error) {
    return readNumber(value, node.spec.rotation) || mustBe("rotation", "a number (degrees)", error);
}

bool readSizeKey(NodeFields& node, json_t* value, std::string& error) {
    Size size;
    // Zero is allowed for either side. The pair goes through a local, so spec.size changes only
    // when both numbers have passed.
    if (!readPair(value, size.width, size.height) || size.width < 0 || size.height < 0) {
        return mustBe("size", "an array of 2 numbers, width and height, not negative", error);
    }
    node.spec.size = size;
    return true;
}

bool readScaleKey(NodeFields& node, json_t* value, std::string& error) {
    return readScale(value, node.spec.scale) ||
           mustBe("scale", "a number or an array of 2 numbers", error);
}

// Read before every other key, since what they may be depends on it.
bool readTypeKey(NodeFields&, json_t*, std::string&) {
    // The key still needs its row in kNodeKeys, or every node's "type" would be reported as an
    // unknown field.
    return true;
}

bool readTagKey(NodeFields& node, json_t* value, std::string& error) {
    int tag = 0;
    if (!readInt(value, tag)) {
        return mustBe("tag", "an integer", error);
    }
    node.spec.tag = tag;
    return true;
}

bool readVisibleKey(NodeFields& node, json_t* value, std::string& error) {
    if (!json_is_boolean(value)) {
        return mustBe("visible", "true or false", error);
    }
    node.spec.visible = json_is_true(value);
    return true;
}

bool readZKey(NodeFields& node, json_t* value, std::string& error) {
    return readInt(value, node.spec.z) || mustBe("z", "an integer", error);
}

// One row of the table that ties a key's text to its reader. A new node field needs a reader and a
// row, and parseNode then picks it up without a change.
struct NodeKey {
    const char* name;
    NodeKeyReader read;
};

// Every key a node may have.
constexpr NodeKey kNodeKeys[] = {
    {"anchor", readAnchorKey},     {"children", readChildrenKey}, {"globalZ", readGlobalZKey},
    {"image", readImageKey},       {"name", readNameKey},         {"opacity", readOpacityKey},
    {"position", readPositionKey}, {"plist", readPlistKey},       {"rotation", readRotationKey},
    {"size", readSizeKey},         {"scale", readScaleKey},       {"type", readTypeKey},
    {"tag", readTagKey},           {"visible", readVisibleKey},   {"z", readZKey},
};

NodeKeyReader nodeKeyReader(const char* key) {
    for (const NodeKey& entry : kNodeKeys) {
        // Comparing the first character saves most calls of strcmp. An empty key matches nothing,
        // since no name in the table is empty.
        if (entry.name[0] == key[0] && std::strcmp(entry.name, key) == 0) {
            return entry.read;
        }
    }
    // parseNode turns null into an "unknown field" error, so a misspelt key stops the load instead
    // of leaving a default in place unnoticed.
    return nullptr;
}

// Reads one key's value for a track of `property`; returns null, or what is wrong with it.
const char* readKeyValue(json_t* value, CsbProperty property, CsbValue& out) {
    // Each property fills just one member of `out`: vector, number, flag or image. The limits are
    // those of the node's own fields, so a track cannot bring in a value that the node itself
    // would refuse. The texts are literals, so there is nothing to free.
    switch (property) {
    case CsbProperty::Position:
        return readVec2(value, out.vector) ? nullptr
                                           : "a position value must be an array of 2 numbers";
    case CsbProperty::Scale:
        return readScale(value, out.vector)
                   ? nullptr
                   : "a scale value must be a number or an array of 2 numbers";
    case CsbProperty::Rotation:
        return readNumber(value, out.number) ? nullptr
                                             : "a rotation value must be a number (degrees)";
    case CsbProperty::Opacity:
        return readNumber(value, out.number) && out.number >= 0 && out.number <= 255
                   ? nullptr
                   : "an opacity value must be a number from 0 to 255";
    case CsbProperty::Visible:
        if (!json_is_boolean(value)) {
            return "a visible value must be true or false";
        }
        out.flag = json_is_true(value);
        return nullptr;
    case CsbProperty::Image:
        if (!json_is_string(value) || !isPackName(json_string_value(value))) {
            return "an image value must be a relative file name inside the asset pack";
        }
        out.image = json_string_value(value);
        return nullptr;
    }
    return "unknown property";
}

} // namespace

// Joins the names with slashes, the way a track's "node" is written: "bg" and "yes" give node
// "bg/yes".
std::string CsbParser::nodeWhere() const {
    if (m_path.empty()) {
        return "root";
    }
    std::string path;
    for (const std::string* name : m_path) {
        if (!path.empty()) {
            path += '/';
        }
        path += *name;
    }
    return "node " + quoted(path);
}

// Gives what CsbDocument::findNode would give on the finished tree, but with one hash look-up per
// name instead of a scan of the siblings. It may be called only once the root has been parsed,
// since parseChildren fills m_children.
const CsbNodeSpec* CsbParser::resolveTrackNode(std::string_view path) const {
    const CsbNodeSpec* node = &m_doc.m_root;
    if (path.empty()) {
        return node;
    }
    // As findNode: every name between the slashes counts, and no child has an empty name.
    for (;;) {
        const size_t slash = path.find('/');
        // The key is the address of the parent spec. That works for the root too, because
        // parseDocument passes m_doc.m_root itself to parseNode, not a copy.
        const auto it = m_children.find(ChildKey{node, path.substr(0, slash)});
        if (it == m_children.end()) {
            return nullptr;
        }
        node = it->second;
        if (slash == std::string_view::npos) {
            return node;
        }
        path.remove_prefix(slash + 1);
    }
}

bool CsbParser::parseDocument(json_t* top) {
    // jansson also accepts an array at the top, so valid JSON can still fail here.
    if (!json_is_object(top)) {
        return fail("document", "must be a JSON object");
    }
    json_t* format = json_object_get(top, "format");
    // The type test must come first: json_string_value answers null for anything but a string, and
    // strcmp cannot take null.
    if (!json_is_string(format) || std::strcmp(json_string_value(format), "dairy-csb") != 0) {
        return fail("document", "\"format\" must be \"dairy-csb\"");
    }
    json_t* version = json_object_get(top, "version");
    int v = 0;
    if (!readInt(version, v)) {
        return fail("document", "\"version\" must be an integer");
    }
    // The version is judged before unknown fields are looked for, so a file of another version is
    // reported as such and not by the first field this code does not know.
    if (v != 1) {
        return fail("document",
                    "unsupported version " + std::to_string(v) + " (this build reads 1)");
    }
    const char* key = nullptr;
    json_t* value = nullptr;
    json_object_foreach(top, key, value) {
        if (std::strcmp(key, "format") != 0 && std::strcmp(key, "version") != 0 &&
            std::strcmp(key, "root") != 0 && std::strcmp(key, "timeline") != 0) {
            return fail("document", "unknown field " + quoted(key));
        }
    }
    json_t* root = json_object_get(top, "root");
    if (!json_is_object(root)) {
        return fail("document", "\"root\" must be an object (the root node)");
    }
    if (!parseNode(root, m_doc.m_root, 1)) {
        return false;
    }
    json_t* timeline = json_object_get(top, "timeline");
    // Without a "timeline" the document keeps its default one. A JSON null is not the same as a
    // missing field: it arrives as a value and parseTimeline refuses it.
    if (timeline && !parseTimeline(timeline)) {
        return false;
    }
    return true;
}

// Calls itself through parseChildren, with the root at depth 1 and its children at depth 2.
bool CsbParser::parseNode(json_t* object, CsbNodeSpec& spec, int depth) {
    // Tested before anything else, so the depth of the recursion, and with it the use of the
    // stack, is bounded whatever the file holds.
    if (depth > CsbDocument::kMaxNodeDepth) {
        return fail(nodeWhere(), "nodes nested deeper than " +
                                     std::to_string(CsbDocument::kMaxNodeDepth) + " levels");
    }
    if (!parseNodeTypeField(object, spec)) {
        return false;
    }
    NodeFields fields{spec, depth == 1};
    std::string error;
    const char* key = nullptr;
    json_t* value = nullptr;
    json_object_foreach(object, key, value) {
        const NodeKeyReader read = nodeKeyReader(key);
        if (!read) {
            return fail(nodeWhere(), "unknown field " + quoted(key));
        }
        if (!read(fields, value, error)) {
            return fail(nodeWhere(), error);
        }
    }
    // Only the root can fail here, since parseChildren has already made sure that each child has a
    // name.
    if (!fields.named) {
        return fail(nodeWhere(), "missing \"name\"");
    }
    // readPackName never accepts an empty name, so an empty image means that the key was absent.
    // The same holds for the plist below.
    if (spec.type == CsbNodeType::Sprite && spec.image.empty()) {
        return fail(nodeWhere(), "a sprite needs an \"image\"");
    }
    if (spec.type == CsbNodeType::Particle && spec.plist.empty()) {
        return fail(nodeWhere(), "a particle node needs a \"plist\"");
    }
    return !fields.children || parseChildren(fields.children, spec, depth);
}

bool CsbParser::parseNodeTypeField(json_t* object, CsbNodeSpec& spec) {
    json_t* type = json_object_get(object, "type");
    if (!json_is_string(type)) {
        return fail(nodeWhere(), "\"type\" must be a string (node, sprite or particle)");
    }
    if (!parseNodeType(json_string_value(type), spec.type)) {
        return fail(nodeWhere(), "unknown type " + quoted(json_string_value(type)) +
                                     " (expected node, sprite or particle)");
    }
    // Sprites and particles are anchored at their middle unless the file says otherwise. A plain
    // node keeps the default of CsbNodeSpec.
    if (spec.type != CsbNodeType::Node) {
        spec.anchor = {0.5f, 0.5f};
    }
    return true;
}

bool CsbParser::parseChildren(json_t* children, CsbNodeSpec& spec, int depth) {
    const size_t count = json_array_size(children);
    // This must stay the only resize of this vector: addresses of its elements go into m_children
    // and m_path below, and growing it later would leave them dangling.
    spec.children.resize(count);
    m_children.reserve(m_children.size() + count);
    for (size_t i = 0; i < count; ++i) {
        json_t* child = json_array_get(children, i);
        // Names the child by its index, counted from 0, because its name has not been checked yet.
        const auto where = [&] { return nodeWhere() + ", child " + std::to_string(i); };
        if (!json_is_object(child)) {
            return fail(where(), "must be an object");
        }
        json_t* name = json_object_get(child, "name");
        if (!json_is_string(name)) {
            return fail(where(), "\"name\" must be a string");
        }
        const char* text = json_string_value(name);
        // A slash in a name would be read as a separator by the path look-ups, and the node could
        // not be reached.
        if (!*text || std::strchr(text, '/')) {
            return fail(where(), "name " + quoted(text) + " must be non-empty and without \"/\"");
        }
        CsbNodeSpec& c = spec.children[i];
        // Stored before the emplace below, because the key there holds a view of c.name and not a
        // copy.
        c.name = text;
        if (!m_children.emplace(ChildKey{&spec, c.name}, &c).second) {
            return fail(nodeWhere(), "two children named " + quoted(c.name));
        }
        m_path.push_back(&c.name);
        if (!parseNode(child, c, depth + 1)) {
            // m_path keeps the child's name here, which no longer matters: the error text is built
            // and the walk ends.
            return false;
        }
        m_path.pop_back();
    }
    return true;
}

bool CsbParser::parseTimeline(json_t* object) {
    if (!json_is_object(object)) {
        return fail("timeline", "must be an object");
    }
    CsbTimelineSpec& timeline = m_doc.m_timeline;
    bool hasDuration = false;
    const char* key = nullptr;
    json_t* value = nullptr;
    // This walk reads the duration and checks field names and types only. Animations and tracks
    // are parsed after it, so their order in the file makes no difference.
    json_object_foreach(object, key, value) {
        if (std::strcmp(key, "duration") == 0) {
            if (!readInt(value, timeline.duration) || timeline.duration < 0) {
                return fail("timeline", "\"duration\" must be an integer number of frames, >= 0");
            }
            hasDuration = true;
        } else if (std::strcmp(key, "animations") == 0 || std::strcmp(key, "tracks") == 0) {
            if (!json_is_array(value)) {
                return fail("timeline", quoted(key) + " must be an array");
            }
        } else {
            return fail("timeline", "unknown field " + quoted(key));
        }
    }
    json_t* animations = json_object_get(object, "animations");
    // json_array_size answers 0 for null, so a timeline without "animations" gets an empty vector.
    // The same goes for "tracks".
    timeline.animations.resize(json_array_size(animations));
    m_animationNames.reserve(timeline.animations.size());
    for (size_t i = 0; i < timeline.animations.size(); ++i) {
        if (!parseAnimation(json_array_get(animations, i), i)) {
            return false;
        }
    }
    json_t* tracks = json_object_get(object, "tracks");
    timeline.tracks.resize(json_array_size(tracks));
    m_tracks.reserve(timeline.tracks.size());
    for (size_t i = 0; i < timeline.tracks.size(); ++i) {
        if (!parseTrack(json_array_get(tracks, i), i)) {
            return false;
        }
    }

    // Finds the last frame in use, which becomes the duration when the file gives none. With
    // animations ending at 30 and 45 and a last key at 60 it is 60; a stated duration of 50 would
    // then be refused. A timeline with no animations and no tracks gets 0.
    int last = 0;
    for (const CsbAnimation& a : timeline.animations) {
        last = std::max(last, a.end);
    }
    for (const CsbTrack& t : timeline.tracks) {
        // back() needs a key, which parseTrackKeys has made sure of, and since frames increase it
        // is also the latest one.
        last = std::max(last, t.keys.back().frame);
    }
    if (!hasDuration) {
        timeline.duration = last;
    } else if (last > timeline.duration) {
        return fail("timeline", "frame " + std::to_string(last) + " lies past the duration " +
                                    std::to_string(timeline.duration));
    }
    return true;
}

std::string CsbParser::animationWhere(size_t index) {
    return "timeline: animation " + std::to_string(index);
}

// `track` stays null until both its node and its property have been read, because the text quotes
// both.
std::string CsbParser::trackWhere(size_t index, const CsbTrack* track) {
    std::string where = "timeline: track " + std::to_string(index);
    if (track) {
        where += " (" + quoted(track->node) + " " + csbPropertyName(track->property) + ")";
    }
    return where;
}

bool CsbParser::parseAnimation(json_t* object, size_t index) {
    if (!json_is_object(object)) {
        return fail(animationWhere(index), "must be an object");
    }
    // One walk over the fields finds the known ones too: no look-up by name after it.
    json_t* name = nullptr;
    json_t* start = nullptr;
    json_t* end = nullptr;
    const char* key = nullptr;
    json_t* value = nullptr;
    json_object_foreach(object, key, value) {
        if (std::strcmp(key, "name") == 0) {
            name = value;
        } else if (std::strcmp(key, "start") == 0) {
            start = value;
        } else if (std::strcmp(key, "end") == 0) {
            end = value;
        } else {
            return fail(animationWhere(index), "unknown field " + quoted(key));
        }
    }
    // A missing name is still null here and fails the string test, so one message covers absent,
    // wrong type and empty.
    if (!json_is_string(name) || !*json_string_value(name)) {
        return fail(animationWhere(index), "\"name\" must be a non-empty string");
    }
    CsbAnimation& a = m_doc.m_timeline.animations[index];
    a.name = json_string_value(name);
    const auto named = [&] { return animationWhere(index) + " (" + quoted(a.name) + ")"; };
    if (!readInt(start, a.start) || a.start < 0) {
        return fail(named(), "\"start\" must be an integer frame, >= 0");
    }
    // The end may equal the start, which makes an animation of a single frame. A start of 10 with
    // an end of 9 is refused.
    if (!readInt(end, a.end) || a.end < a.start) {
        return fail(named(), "\"end\" must be an integer frame, >= start");
    }
    // The set holds a view of a.name, which stays valid because the animations vector got its full
    // size before the first was parsed.
    if (!m_animationNames.insert(a.name).second) {
        return fail(named(), "a second animation of that name");
    }
    return true;
}

bool CsbParser::parseTrack(json_t* object, size_t index) {
    if (!json_is_object(object)) {
        return fail(trackWhere(index, nullptr), "must be an object");
    }
    json_t* node = nullptr;
    json_t* property = nullptr;
    json_t* keys = nullptr;
    const char* key = nullptr;
    json_t* value = nullptr;
    json_object_foreach(object, key, value) {
        if (std::strcmp(key, "node") == 0) {
            node = value;
        } else if (std::strcmp(key, "property") == 0) {
            property = value;
        } else if (std::strcmp(key, "keys") == 0) {
            keys = value;
        } else {
            return fail(trackWhere(index, nullptr), "unknown field " + quoted(key));
        }
    }
    CsbTrack& track = m_doc.m_timeline.tracks[index];
    // The order matters: parseTrackTarget sets track.property, which decides how parseTrackKeys
    // reads each value. The fields were only collected above, so "keys" may stand before
    // "property" in the file.
    return parseTrackTarget(node, property, track, index) && parseTrackKeys(keys, track, index);
}

bool CsbParser::parseTrackTarget(json_t* node, json_t* property, CsbTrack& track, size_t index) {
    if (!json_is_string(node)) {
        return fail(trackWhere(index, nullptr),
                    "\"node\" must be a string (a node path, \"\" for the root)");
    }
    track.node = json_string_value(node);
    if (!json_is_string(property)) {
        return fail(trackWhere(index, nullptr), "\"property\" must be a string");
    }
    if (!parseProperty(json_string_value(property), track.property)) {
        return fail(trackWhere(index, nullptr),
                    "unknown property " + quoted(json_string_value(property)) +
                        " (expected position, scale, rotation, opacity, visible or image)");
    }
    // From here on node and property are both known, so the errors below pass the track to
    // trackWhere.
    const CsbNodeSpec* target = resolveTrackNode(track.node);
    if (!target) {
        return fail(trackWhere(index, &track), "no node at that path");
    }
    // The test uses the type in the parsed node spec, another reason why the nodes must be
    // complete before the timeline is read.
    if (track.property == CsbProperty::Image && target->type != CsbNodeType::Sprite) {
        return fail(trackWhere(index, &track), "only a sprite has an image");
    }
    // The key views track.node, which was assigned above and must not change afterwards. "bg" may
    // have a position track and a scale track, but not two position tracks.
    if (!m_tracks.insert(TrackKey{track.node, track.property}).second) {
        return fail(trackWhere(index, &track), "a second track for the same node and property");
    }
    return true;
}

bool CsbParser::parseTrackKeys(json_t* keys, CsbTrack& track, size_t index) {
    // sample() and parseTimeline take the first or last key of a parsed track on the strength of
    // this test.
    if (!json_is_array(keys) || json_array_size(keys) == 0) {
        return fail(trackWhere(index, &track), "\"keys\" must be a non-empty array");
    }
    track.keys.resize(json_array_size(keys));
    for (size_t i = 0; i < track.keys.size(); ++i) {
        const auto keyWhere = [&] {
            return trackWhere(index, &track) + ", key " + std::to_string(i);
        };
        json_t* k = json_array_get(keys, i);
        if (!json_is_object(k)) {
            return fail(keyWhere(), "must be an object");
        }
        json_t* frame = nullptr;
        json_t* v = nullptr;
        const char* key = nullptr;
        json_t* value = nullptr;
        json_object_foreach(k, key, value) {
            if (std::strcmp(key, "frame") == 0) {
                frame = value;
            } else if (std::strcmp(key, "value") == 0) {
                v = value;
            } else {
                return fail(keyWhere(), "unknown field " + quoted(key));
            }
        }
        CsbKey& out = track.keys[i];
        if (!readInt(frame, out.frame) || out.frame < 0) {
            return fail(keyWhere(), "\"frame\" must be an integer, >= 0");
        }
        // Equal frames are refused too, so 10 after 10 fails. sample() needs this order for its
        // binary search, and the strict increase keeps its divisor from being zero.
        if (i > 0 && out.frame <= track.keys[i - 1].frame) {
            return fail(keyWhere(), "frames must increase: frame " + std::to_string(out.frame) +
                                        " after frame " + std::to_string(track.keys[i - 1].frame));
        }
        // Only an absent value is null here. A JSON null is a value like any other, and
        // readKeyValue refuses it with the text for the property.
        if (!v) {
            return fail(keyWhere(), "missing \"value\"");
        }
        if (const char* problem = readKeyValue(v, track.property, out.value)) {
            return fail(keyWhere(), problem);
        }
    }
    return true;
}

std::shared_ptr<const CsbDocument> CsbDocument::parse(const std::string& text,
                                                      const std::string& fileNameForErrors,
                                                      std::string* error) {
    json_error_t jsonError;
    // Without the flag, jansson would let the last of two equal keys win silently. It also refuses
    // an escaped NUL in strings by default, so the C string functions used in the parser see each
    // string whole.
    json_t* top = json_loadb(text.data(), text.size(), JSON_REJECT_DUPLICATES, &jsonError);
    if (!top) {
        if (error) {
            *error = fileNameForErrors + ":" + std::to_string(jsonError.line) + ":" +
                     std::to_string(jsonError.column) + ": not valid JSON: " + jsonError.text;
        }
        return nullptr;
    }
    // Held as non-const while the parser fills it; callers get it as a pointer to const, so it can
    // be shared without being changed.
    auto document = std::make_shared<CsbDocument>();
    document->m_fileName = fileNameForErrors;
    CsbParser parser(fileNameForErrors, *document);
    const bool ok = parser.parseDocument(top);
    // Releases the whole JSON tree, on success and on failure alike, which is why it comes before
    // the result is tested. The document and the error text hold copies of their strings, so
    // nothing points into the tree any more.
    json_decref(top);
    if (!ok) {
        if (error) {
            *error = parser.error();
        }
        // The half-filled document is freed with its last pointer, so callers never see a partial
        // one.
        return nullptr;
    }
    return document;
}

} // namespace engine

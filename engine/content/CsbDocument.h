#pragma once

#include "engine/core/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The parsed content of one editor file (".csb", described in assets/FORMAT.md): plain data,
// immutable once parsed, shared by everything that builds from the same file.

enum class CsbNodeType { Node, Sprite, Particle };

// "node", "sprite", "particle".
[[nodiscard]] const char* csbNodeTypeName(CsbNodeType type);

struct CsbNodeSpec {
    std::string name;
    CsbNodeType type = CsbNodeType::Node;
    std::string image; // sprite: image file name, resolved by file lookup
    std::string plist; // particle: particle definition file name
    Vec2 position;
    Vec2 anchor;              // 0.5,0.5 for sprites and particles, 0,0 for plain nodes
    std::optional<Size> size; // content size; a sprite without one takes its image's size
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, clockwise
    float opacity = 255; // 0..255
    bool visible = true;
    int z = 0; // local z-order among the siblings
    float globalZ = 0;
    std::optional<int> tag;
    std::vector<CsbNodeSpec> children;

    // The direct child of that name, or null.
    [[nodiscard]] const CsbNodeSpec* child(std::string_view childName) const;
};

enum class CsbProperty { Position, Scale, Rotation, Opacity, Visible, Image };

// "position", "scale", "rotation", "opacity", "visible", "image".
[[nodiscard]] const char* csbPropertyName(CsbProperty property);

// One key's value; the member the track's property uses is set, the others stay zero.
struct CsbValue {
    Vec2 vector;       // position, scale
    float number = 0;  // rotation, opacity
    bool flag = false; // visible
    std::string image; // image

    bool operator==(const CsbValue&) const = default;
};

struct CsbKey {
    int frame = 0;
    CsbValue value;
};

struct CsbTrack {
    std::string node; // path from the root: child names joined by "/"; "" is the root
    CsbProperty property = CsbProperty::Position;
    std::vector<CsbKey> keys; // at least one, frames strictly increasing
};

struct CsbAnimation {
    std::string name;
    int start = 0; // frames; the animation plays start..end inclusive
    int end = 0;

    [[nodiscard]] int length() const { return end - start; }
};

struct CsbTimelineSpec {
    static constexpr double kFramesPerSecond = 60;

    int duration = 0; // frames
    std::vector<CsbAnimation> animations;
    std::vector<CsbTrack> tracks;

    [[nodiscard]] const CsbAnimation* findAnimation(std::string_view name) const;
    // The tracks of one node, in file order.
    [[nodiscard]] std::vector<const CsbTrack*> tracksOf(std::string_view nodePath) const;

    // The track's value at a (possibly fractional) frame: linear between keys for position,
    // scale, rotation and opacity; visible and image hold the last key at or before the frame.
    // Before the first key the first key's value holds, after the last key the last one's.
    [[nodiscard]] static CsbValue sample(const CsbTrack& track, double frame);
};

class CsbDocument {
public:
    // Deeper node trees are refused: a corrupt file must not exhaust the stack of the code that
    // walks the tree.
    static constexpr int kMaxNodeDepth = 64;

    // Parses an editor file's text. On failure returns null and, when `error` is given, sets it
    // to one line naming the file, the place and what is wrong.
    static std::shared_ptr<const CsbDocument>
    parse(const std::string& text, const std::string& fileNameForErrors, std::string* error);

    [[nodiscard]] const std::string& fileName() const { return m_fileName; }
    [[nodiscard]] const CsbNodeSpec& root() const { return m_root; }
    [[nodiscard]] const CsbTimelineSpec& timeline() const { return m_timeline; }

    // The node at a path of child names joined by "/" ("" is the root), or null.
    [[nodiscard]] const CsbNodeSpec* findNode(std::string_view path) const;
    [[nodiscard]] const CsbAnimation* findAnimation(std::string_view name) const {
        return m_timeline.findAnimation(name);
    }

private:
    friend class CsbParser;
    std::string m_fileName;
    CsbNodeSpec m_root;
    CsbTimelineSpec m_timeline;
};

} // namespace engine

#pragma once

#include "engine/content/CsbDocument.h"
#include "engine/core/Geometry.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Answers the full path of an asset name, or "" when no such file exists.
using AssetResolver = std::function<std::string(const std::string& name)>;

// Where a caller puts an editor file's root node; unset members keep the file's own values.
// Tracks of the timeline on the root still apply on top, as they do when the timeline runs.
struct RootPlacement {
    std::optional<Vec2> position;
    std::optional<Vec2> anchor;
};

// One thing that must hold of the asset pack.
struct AssetRequirement {
    enum class Kind {
        FileExists,
        EditorFileParses,
        NodeExists,
        NodeHidden,
        AnimationExists,
        NodeOutOfReach
    };

    Kind kind = Kind::FileExists;
    std::string file;                    // asset name, resolved through the resolver
    std::string node;                    // node path ("" is the root)
    std::optional<CsbNodeType> nodeType; // NodeExists: the node must be of this type
    std::string animation;
    std::optional<int> maxFrames; // AnimationExists: end - start must not exceed this
    double frame = 0;             // NodeOutOfReach: timeline frame of the pose
    RootPlacement root;           // NodeOutOfReach
    Size designArea{960, 640};    // NodeOutOfReach: the screen, from (0, 0)

    static AssetRequirement fileExists(std::string file);
    static AssetRequirement editorFileParses(std::string file);
    static AssetRequirement nodeExists(std::string file, std::string path,
                                       std::optional<CsbNodeType> type = std::nullopt);
    // The node's "visible" is false in the file.
    static AssetRequirement nodeHidden(std::string file, std::string path);
    static AssetRequirement animationExists(std::string file, std::string name,
                                            std::optional<int> maxFrames = std::nullopt);
    // At `frame` of the file's timeline, the node's bounding box lies wholly outside the design
    // area, so no touch on the screen can land in it.
    static AssetRequirement nodeOutOfReach(std::string file, std::string path, double frame,
                                           RootPlacement root = {});
};

class AssetCheck {
public:
    // Every requirement that does not hold, one line each naming the file, the node or
    // animation, and what is wrong. A file that is missing or does not parse is reported once,
    // however many requirements name it. Empty when the pack is sound.
    static std::vector<std::string> check(const std::vector<AssetRequirement>& requirements,
                                          const AssetResolver& resolve);

    // Lookup as the game's file lookup does it: the name as given under `root`, then under each
    // search path (relative to `root`) in order. Names that climb out with ".." are not found.
    static AssetResolver searchPathResolver(std::string root, std::vector<std::string> searchPaths);

    // The node's axis-aligned bounding box in the root's parent space (the design area when the
    // root is added to a layer at the origin) at a frame of the file's timeline: the chain of
    // position, anchor, content size, scale and rotation from the root down, with the tracks
    // sampled at `frame`. A sprite without a size in the file takes its image's size, found with
    // `resolve`. Fails with `error` set when the node is missing or an image cannot be sized.
    static std::optional<Rect> nodeBox(const CsbDocument& document, std::string_view path,
                                       double frame, const RootPlacement& root,
                                       const AssetResolver& resolve, std::string* error);
};

} // namespace engine

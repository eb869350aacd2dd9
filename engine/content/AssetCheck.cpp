/*
 * Tests a list of requirements against the asset files and turns failures into lines of text. A
 * requirement's file name goes through the resolver to a full path; unless mere existence was
 * asked for, the file is then loaded as a CsbDocument and its nodes, animations or boxes are
 * examined. The box test poses a node at one timeline frame by combining its transform with those
 * of its ancestors, which may need image sizes found through the same resolver. A failed
 * requirement does not stop the run.
 */
#include "engine/content/AssetCheck.h"

#include "engine/content/CsbCache.h"
#include "engine/content/PngImage.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <set>

namespace engine {

AssetRequirement AssetRequirement::fileExists(std::string file) {
    AssetRequirement r;
    r.kind = Kind::FileExists;
    r.file = std::move(file);
    return r;
}

AssetRequirement AssetRequirement::editorFileParses(std::string file) {
    AssetRequirement r;
    r.kind = Kind::EditorFileParses;
    r.file = std::move(file);
    return r;
}

AssetRequirement AssetRequirement::nodeExists(std::string file, std::string path,
                                              std::optional<CsbNodeType> type) {
    AssetRequirement r;
    r.kind = Kind::NodeExists;
    r.file = std::move(file);
    r.node = std::move(path);
    r.nodeType = type;
    return r;
}

AssetRequirement AssetRequirement::nodeHidden(std::string file, std::string path) {
    AssetRequirement r;
    r.kind = Kind::NodeHidden;
    r.file = std::move(file);
    r.node = std::move(path);
    return r;
}

AssetRequirement AssetRequirement::animationExists(std::string file, std::string name,
                                                   std::optional<int> maxFrames) {
    AssetRequirement r;
    r.kind = Kind::AnimationExists;
    r.file = std::move(file);
    r.animation = std::move(name);
    r.maxFrames = maxFrames;
    return r;
}

AssetRequirement AssetRequirement::nodeOutOfReach(std::string file, std::string path, double frame,
                                                  RootPlacement root) {
    AssetRequirement r;
    r.kind = Kind::NodeOutOfReach;
    r.file = std::move(file);
    r.node = std::move(path);
    r.frame = frame;
    r.root = root;
    return r;
}

namespace {

std::string inQuotes(std::string_view s) {
    // Appended piece by piece: GCC 12 at -O3 warns (-Wrestrict) on `"\"" + std::string(s)`.
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

std::string formatRect(const Rect& r) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "(%g, %g, %g x %g)", r.minX(), r.minY(), r.size.width,
                  r.size.height);
    return buffer;
}

// The node's transform into its parent's space: anchor point to the origin, scale, rotate
// clockwise (y up), move to the position.
AffineTransform localTransform(Vec2 position, Vec2 anchorPoint, Vec2 scale, float rotation) {
    // Rotation is in degrees. At 90, c is 0 and s is 1, so with scale 1 the point (1, 0) lands on
    // (0, -1), a clockwise quarter turn.
    const double radians = rotation * std::numbers::pi / 180.0;
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    AffineTransform t;
    t.a = c * scale.x;
    t.b = -s * scale.x;
    t.c = s * scale.y;
    t.d = c * scale.y;
    // Chosen so that the anchor point lands on position: with scale 2, no rotation, anchor point
    // (50, 20) and position (100, 100), tx is 0 and ty is 60, which takes (50, 20) to (100, 100).
    t.tx = position.x - (t.a * anchorPoint.x + t.c * anchorPoint.y);
    t.ty = position.y - (t.b * anchorPoint.x + t.d * anchorPoint.y);
    return t;
}

} // namespace

// Collects the nodes along the path first, then goes down them from the root, building one
// transform into the root's parent space. Ancestors count in full, so a sprite among them whose
// size cannot be found fails the whole call.
std::optional<Rect> AssetCheck::nodeBox(const CsbDocument& document, std::string_view path,
                                        double frame, const RootPlacement& root,
                                        const AssetResolver& resolve, std::string* error) {
    const auto fail = [&](const std::string& what) {
        if (error) {
            *error = what;
        }
        return std::nullopt;
    };
    // The chain of specs from the root to the node, with the path of each.
    std::vector<std::pair<const CsbNodeSpec*, std::string>> chain;
    chain.emplace_back(&document.root(), "");
    std::string_view rest = path;
    // An empty path stays at the root; "a/b" yields entries for "", "a" and "a/b". The loop runs
    // on more rather than on rest, so "a/" goes on to ask for a child with an empty name.
    for (bool more = !rest.empty(); more;) {
        const size_t slash = rest.find('/');
        more = slash != std::string_view::npos;
        const std::string_view name = rest.substr(0, slash);
        const CsbNodeSpec* child = chain.back().first->child(name);
        if (!child) {
            return fail("no node at that path");
        }
        std::string childPath = chain.back().second;
        if (!childPath.empty()) {
            childPath += '/';
        }
        childPath += name;
        chain.emplace_back(child, std::move(childPath));
        rest = more ? rest.substr(slash + 1) : std::string_view{};
    }

    const CsbTimelineSpec& timeline = document.timeline();
    AffineTransform toParentSpace; // from the current node to the root's parent
    Size size;
    for (size_t i = 0; i < chain.size(); ++i) {
        const CsbNodeSpec& spec = *chain[i].first;
        Vec2 position = spec.position;
        Vec2 anchor = spec.anchor;
        Vec2 scale = spec.scale;
        float rotation = spec.rotation;
        std::string image = spec.image;
        if (i == 0) {
            position = root.position.value_or(position);
            anchor = root.anchor.value_or(anchor);
        }
        // A sampled track replaces the value from the file rather than adding to it, so the file's
        // value counts only where there is no track. Tracks are found by the node's full path,
        // which is why the chain carries it.
        for (const CsbTrack* track : timeline.tracksOf(chain[i].second)) {
            const CsbValue v = CsbTimelineSpec::sample(*track, frame);
            switch (track->property) {
            case CsbProperty::Position:
                position = v.vector;
                break;
            case CsbProperty::Scale:
                scale = v.vector;
                break;
            case CsbProperty::Rotation:
                rotation = v.number;
                break;
            case CsbProperty::Image:
                image = v.image;
                break;
            // Neither changes the box, so a hidden or transparent node still has one.
            case CsbProperty::Opacity:
            case CsbProperty::Visible:
                break;
            }
        }
        // The anchor is a fraction of the size, so each node on the chain needs one: a 200 x 100
        // sprite anchored at (0.5, 0.5) has its anchor point at (100, 50). A size in the file
        // comes before the image's.
        if (spec.size) {
            size = *spec.size;
        } else if (spec.type == CsbNodeType::Sprite) {
            // A track may have swapped the image, so the size is that of the picture shown at this
            // frame.
            const std::string full = resolve ? resolve(image) : std::string();
            if (full.empty()) {
                return fail("image " + inQuotes(image) + " of " +
                            (chain[i].second.empty() ? "the root" : inQuotes(chain[i].second)) +
                            " not found, so its size is unknown");
            }
            std::string pngError;
            const std::optional<Size> imageSize = readPngSize(full, &pngError);
            if (!imageSize) {
                return fail(pngError);
            }
            size = *imageSize;
        } else {
            // With no size the anchor has no effect, and if this is the target its box shrinks to
            // a point.
            size = {};
        }
        const AffineTransform local = localTransform(
            position, {anchor.x * size.width, anchor.y * size.height}, scale, rotation);
        // The order matters: a point goes through the node's own transform first, then through
        // those of its ancestors.
        toParentSpace = local.then(toParentSpace);
    }
    return toParentSpace.applyToRect(Rect(0, 0, size.width, size.height));
}

std::vector<std::string> AssetCheck::check(const std::vector<AssetRequirement>& requirements,
                                           const AssetResolver& resolve) {
    std::vector<std::string> misses;
    // Files already found wanting, so each is reported once.
    std::set<std::string> badFiles;
    CsbCache cache; // this run's own: a check sees the files as they are now

    for (const AssetRequirement& r : requirements) {
        if (badFiles.count(r.file)) {
            continue;
        }
        const std::string full = resolve ? resolve(r.file) : std::string();
        if (full.empty()) {
            misses.push_back(r.file + ": file not found");
            badFiles.insert(r.file);
            continue;
        }
        // Leaves before loading, so the file may be of any format.
        if (r.kind == AssetRequirement::Kind::FileExists) {
            continue;
        }
        std::string error;
        std::shared_ptr<const CsbDocument> document = cache.load(full, &error);
        if (!document) {
            misses.push_back(r.file + ": does not load: " + error);
            badFiles.insert(r.file);
            continue;
        }
        const std::string where = r.file + ": node " + inQuotes(r.node);
        switch (r.kind) {
        case AssetRequirement::Kind::FileExists:
        case AssetRequirement::Kind::EditorFileParses:
            break;
        case AssetRequirement::Kind::NodeExists: {
            const CsbNodeSpec* node = document->findNode(r.node);
            if (!node) {
                misses.push_back(where + ": missing");
            } else if (r.nodeType && node->type != *r.nodeType) {
                misses.push_back(where + ": is a " + csbNodeTypeName(node->type) + ", expected a " +
                                 csbNodeTypeName(*r.nodeType));
            }
            break;
        }
        case AssetRequirement::Kind::NodeHidden: {
            // Only the node's own flag in the file is read, not its parents' flags or a Visible
            // track. A missing node is a miss, not a hidden one.
            const CsbNodeSpec* node = document->findNode(r.node);
            if (!node) {
                misses.push_back(where + ": missing");
            } else if (node->visible) {
                misses.push_back(where + ": visible in the file, expected hidden");
            }
            break;
        }
        case AssetRequirement::Kind::AnimationExists: {
            const CsbAnimation* animation = document->findAnimation(r.animation);
            const std::string at = r.file + ": animation " + inQuotes(r.animation);
            // The limit is inclusive: with 60 allowed, a length of 60 passes and 61 is reported.
            // Without a limit the animation only has to exist.
            if (!animation) {
                misses.push_back(at + ": missing");
            } else if (r.maxFrames && animation->length() > *r.maxFrames) {
                misses.push_back(at + ": " + std::to_string(animation->length()) +
                                 " frames long, at most " + std::to_string(*r.maxFrames) +
                                 " allowed");
            }
            break;
        }
        case AssetRequirement::Kind::NodeOutOfReach: {
            std::string boxError;
            // A box that cannot be worked out is a miss as well, since nothing then shows the node
            // to be out of reach.
            const std::optional<Rect> box =
                nodeBox(*document, r.node, r.frame, r.root, resolve, &boxError);
            char frame[32];
            std::snprintf(frame, sizeof frame, "%g", r.frame);
            const Rect area(0, 0, r.designArea.width, r.designArea.height);
            if (!box) {
                misses.push_back(where + ": " + boxError);
            } else if (box->intersectsRect(area)) {
                misses.push_back(where + ": within reach at frame " + frame + ": its box " +
                                 formatRect(*box) + " overlaps the " + formatRect(area) +
                                 " design area");
            }
            break;
        }
        }
    }
    return misses;
}

AssetResolver AssetCheck::searchPathResolver(std::string root,
                                             std::vector<std::string> searchPaths) {
    // The closure owns both arguments, so it can outlive the caller's strings. The disk is asked
    // on each call, so answers follow the files as they change.
    return [root = std::move(root),
            searchPaths = std::move(searchPaths)](const std::string& name) -> std::string {
        namespace fs = std::filesystem;
        const fs::path relative(name);
        // Joining an absolute path onto base would discard base, so such names are refused along
        // with empty ones.
        if (name.empty() || relative.is_absolute()) {
            return {};
        }
        // Whole components are compared: "a/../b" is refused, while "a..b" is an ordinary name.
        for (const fs::path& part : relative) {
            if (part == "..") {
                return {};
            }
        }
        const fs::path base = root.empty() ? fs::path(".") : fs::path(root);
        std::error_code ec;
        fs::path candidate = base / relative;
        // The error_code overload makes a failed query count as not found instead of throwing;
        // directories do not match.
        if (fs::is_regular_file(candidate, ec)) {
            return candidate.string();
        }
        // With root "pack" and search path "hd", "ui/a.png" is tried as "pack/ui/a.png", then as
        // "pack/hd/ui/a.png"; the first file found wins.
        for (const std::string& searchPath : searchPaths) {
            candidate = base / searchPath / relative;
            if (fs::is_regular_file(candidate, ec)) {
                return candidate.string();
            }
        }
        return {};
    };
}

} // namespace engine

// The committed asset pack: every editor file loads, everything it names is there, and the
// shared files hold the poses and layout the game's screens rely on (the nodes, animations and
// files the screens look up are their declarations, proved by the asset checker).
#include "engine/content/AssetCheck.h"
#include "engine/content/CsbCache.h"
#include "engine/content/ParticleConfig.h"
#include "engine/content/PngImage.h"

#include "support/engine/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kSearchPaths = {"Armature", "misc", "scenes", "sounds", "adLoading"};

// Maps a bare file name, as the editor files use it, to a full path by trying the listed folders
// of the pack. The tests take an empty result to mean that the file is not there.
AssetResolver packResolver() {
    return AssetCheck::searchPathResolver(DAIRY_ASSETS, kSearchPaths);
}

std::vector<std::string> editorFiles() {
    std::vector<std::string> files;
    // Directory iteration has no fixed order, so the paths are sorted below; without that, the
    // first file to stop the test could differ between machines. The extension match is
    // case-sensitive.
    for (const auto& entry : fs::recursive_directory_iterator(DAIRY_ASSETS)) {
        if (entry.is_regular_file() && entry.path().extension() == ".csb") {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every image name a document uses: sprite images and image key values.
void collectImages(const CsbNodeSpec& node,
                   std::vector<std::pair<std::string, const CsbNodeSpec*>>& out) {
    // Only the sprites' own images are gathered here; the caller adds the image keys from the
    // timeline. Each name keeps a pointer to its node so the size can be compared later, and that
    // pointer is good only while the document is alive.
    if (node.type == CsbNodeType::Sprite) {
        out.emplace_back(node.image, &node);
    }
    for (const CsbNodeSpec& child : node.children) {
        collectImages(child, out);
    }
}

// Same walk as collectImages, but it needs no node pointers because only the plist names are
// checked.
void collectParticles(const CsbNodeSpec& node, std::vector<std::string>& out) {
    if (node.type == CsbNodeType::Particle) {
        out.push_back(node.plist);
    }
    for (const CsbNodeSpec& child : node.children) {
        collectParticles(child, out);
    }
}

} // namespace

TEST(SharedPack, EveryEditorFileLoadsAndFindsWhatItNames) {
    const std::vector<std::string> files = editorFiles();
    // Without a minimum count, a wrong or empty asset folder would give no files and the loop
    // would pass without testing anything.
    ASSERT_GE(files.size(), 7u);
    const AssetResolver resolve = packResolver();
    CsbCache cache;
    for (const std::string& file : files) {
        std::string error;
        const auto doc = cache.load(file, &error);
        ASSERT_TRUE(doc) << error;

        std::vector<std::pair<std::string, const CsbNodeSpec*>> images;
        collectImages(doc->root(), images);
        // An animation can swap a sprite's image, and those names appear only in the keys. Each is
        // paired with the node its track drives, so every swapped-in image is held to the same
        // size as that sprite.
        for (const CsbTrack& track : doc->timeline().tracks) {
            if (track.property == CsbProperty::Image) {
                for (const CsbKey& key : track.keys) {
                    images.emplace_back(key.value.image, doc->findNode(track.node));
                }
            }
        }
        for (const auto& [image, node] : images) {
            const std::string full = resolve(image);
            ASSERT_FALSE(full.empty()) << file << ": image " << image << " not in the pack";
            const std::optional<Image> pixels = decodePng(full, &error);
            ASSERT_TRUE(pixels) << error;
            // The size is optional, so a node that declares none only needs its image to exist and
            // decode.
            if (node->size) {
                EXPECT_EQ(Size(pixels->width, pixels->height), *node->size)
                    << file << ": " << image << " is not the size of sprite " << node->name;
            }
        }

        std::vector<std::string> particles;
        collectParticles(doc->root(), particles);
        for (const std::string& plist : particles) {
            const std::string full = resolve(plist);
            ASSERT_FALSE(full.empty()) << file << ": " << plist << " not in the pack";
            const std::optional<ParticleConfig> config = ParticleConfig::load(full, &error);
            EXPECT_TRUE(config) << error;
            // The expectation above does not end the test, so config is tested again before it is
            // read. A config with an empty texture name has nothing to look up.
            if (config && !config->textureFileName.empty()) {
                EXPECT_FALSE(resolve(config->textureFileName).empty())
                    << plist << ": texture " << config->textureFileName;
            }
        }
    }
}

TEST(SharedPack, DialogsComeWithinReachWhenTheyOpen) {
    // The out-of-reach poses above must be the closed ones, not dialogs that never show.
    const RootPlacement overlay{Vec2(480, 320), Vec2(0.5f, 0.5f)};
    struct Case {
        const char* file;
        const char* node;
        const char* opening;
    };
    // A row with a new opening animation also needs its closing partner in the choice below, which
    // gives policyOutGoing to anything but exitIn.
    for (const Case& c : std::vector<Case>{{"exitMenu.csb", "bg/yes", "exitIn"},
                                           {"exitMenu.csb", "bg/no", "exitIn"},
                                           {"mainAd.csb", "modal/cross", "policyInComing"},
                                           {"mainAd.csb", "modal/btnOk", "policyInComing"}}) {
        std::string error;
        const auto doc = CsbCache::instance().load(packResolver()(c.file), &error);
        ASSERT_TRUE(doc) << error;
        const CsbAnimation* opening = doc->findAnimation(c.opening);
        ASSERT_TRUE(opening);
        // The box is taken at the opening animation's last frame, when the dialog has finished
        // moving in. All four edges must then lie on the screen, so a partly visible button fails.
        const std::optional<Rect> box =
            AssetCheck::nodeBox(*doc, c.node, opening->end, overlay, packResolver(), &error);
        ASSERT_TRUE(box) << error;
        EXPECT_GE(box->minX(), 0) << c.node;
        EXPECT_GE(box->minY(), 0) << c.node;
        EXPECT_LE(box->maxX(), 960) << c.node;
        EXPECT_LE(box->maxY(), 640) << c.node;
        // Closing plays the other animation back to the pose of frame 0.
        const CsbAnimation* closing =
            doc->findAnimation(std::string(c.opening) == "exitIn" ? "exitOut" : "policyOutGoing");
        ASSERT_TRUE(closing);
        EXPECT_EQ(AssetCheck::nodeBox(*doc, c.node, closing->end, overlay, packResolver(), &error),
                  AssetCheck::nodeBox(*doc, c.node, 0, overlay, packResolver(), &error));
    }
}

TEST(SharedPack, MainPageButtonsAreTappableAndApart) {
    std::string error;
    const auto doc = CsbCache::instance().load(packResolver()("mainPage.csb"), &error);
    ASSERT_TRUE(doc) << error;
    const auto box = [&](const char* node) {
        // A failed lookup becomes a default Rect instead of ending the test, so the checks below
        // still run.
        return AssetCheck::nodeBox(*doc, node, 0, {}, packResolver(), &error).value_or(Rect());
    };
    const Rect play = box("play");
    const Rect moreGames = box("moreGames");
    const Rect screen(0, 0, 960, 640);
    // The sound button and a scene's home button sit in the top-left corner.
    const Rect corner(0, 540, 130, 100);
    for (const Rect& button : {play, moreGames}) {
        EXPECT_GE(button.size.width, 80);
        EXPECT_GE(button.size.height, 80);
        // Vertically an overlap with the screen is enough; only the left and right edges must lie
        // fully inside.
        EXPECT_TRUE(screen.intersectsRect(button));
        EXPECT_GE(button.minX(), 0);
        EXPECT_LE(button.maxX(), 960);
        EXPECT_FALSE(button.intersectsRect(corner));
    }
    EXPECT_FALSE(play.intersectsRect(moreGames));
}

TEST(SharedPack, SoundButtonImagesDiffer) {
    const AssetResolver resolve = packResolver();
    const std::optional<Image> on = decodePng(resolve("soundOn.png"));
    const std::optional<Image> off = decodePng(resolve("soundOff.png"));
    // Both images must have decoded before their pixels are compared, since reading an empty
    // optional is undefined.
    ASSERT_TRUE(on && off);
    EXPECT_NE(on->rgba, off->rgba);
    const std::optional<Image> black = decodePng(resolve("black.png"));
    ASSERT_TRUE(black);
    // Pixels are stored as four values, red, green, blue and alpha, hence the step of 4. Channel
    // values are not negative, so a colour sum of 0 means all three are 0, and alpha 255 means
    // fully opaque. A single pixel of 0, 0, 1, 255 would fail.
    for (size_t i = 0; i < black->rgba.size(); i += 4) {
        ASSERT_EQ(black->rgba[i] + black->rgba[i + 1] + black->rgba[i + 2], 0);
        ASSERT_EQ(black->rgba[i + 3], 255);
    }
}

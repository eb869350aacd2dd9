#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the pack's bytes come from when it is not a folder of plain files: an app's packed
// assets (the APK's AssetManager), asked through the app's Java side. The file look-up
// (FileUtils) lists folders and the readers (editor files, particle files, PNG images) read
// files through it for every path under kAppAssetRoot; other paths stay the file system's.
// Main thread only, as the look-ups of the game are.
class AssetSource {
public:
    virtual ~AssetSource() = default;
    // The names of the regular files directly in `folder` ("" the pack's root, "images" a folder
    // of it); nothing when the pack has no such folder.
    [[nodiscard]] virtual std::optional<std::vector<std::string>>
    list(const std::string& folder) = 0;
    // The file `path` of the pack ("images/cow.png"): at most `limit` + 1 bytes of it are
    // fetched, so a file over the limit is known without holding it whole. False with `error`
    // (the reason, without the path) when it cannot be read.
    virtual bool read(const std::string& path, size_t limit, std::string& out,
                      std::string& error) = 0;
};

// The default root that names the app's pack: "app-assets:/images/cow.png" is the pack's
// "images/cow.png".
inline constexpr std::string_view kAppAssetRoot = "app-assets:";

// Installs the source (not owned; null: none). Main thread, before the game launches.
void setAssetSource(AssetSource* source);
[[nodiscard]] AssetSource* assetSource();

// The pack's path of `path` when it lies under kAppAssetRoot and a source is installed.
[[nodiscard]] std::optional<std::string> appAssetPath(std::string_view path);

} // namespace engine

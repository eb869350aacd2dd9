#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Texture2D.h"

#include <string>
#include <unordered_map>

namespace engine {

// Textures by file, shared by every sprite that shows the same image. Main thread only.
class TextureCache {
public:
    static TextureCache& instance();

    // The texture of an image file found through the file lookup, loaded on first use. A file
    // that is missing or not a readable PNG gives one error line and null; callers show
    // nothing in its place.
    Texture2D* addImage(const std::string& name);
    // Forgets every texture; sprites keep the ones they show. The images' sizes stay known:
    // every scene empties the cache when it is created, and reading each image's header again
    // on every visit would be most of the scene's file work. Files are taken not to change
    // while the game runs.
    void removeAllTextures();
    [[nodiscard]] size_t getTextureCount() const { return m_byPath.size(); }

private:
    std::unordered_map<std::string, RefPtr<Texture2D>> m_byName;
    std::unordered_map<std::string, RefPtr<Texture2D>> m_byPath;
    std::unordered_map<std::string, Size> m_sizes; // by full path
};

} // namespace engine

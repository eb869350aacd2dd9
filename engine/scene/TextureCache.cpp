/*
 * Finds textures by requested name first, then by resolved path, and creates one only when both
 * miss. Failures are not remembered, so the next request tries again.
 */
#include "engine/scene/TextureCache.h"

#include "engine/content/FileUtils.h"
#include "engine/content/PngImage.h"

namespace engine {

TextureCache& TextureCache::instance() {
    // Never deleted, so its textures are not released during static destruction at exit.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    if (name.empty()) {
        return nullptr;
    }
    if (const auto it = m_byName.find(name); it != m_byName.end()) {
        return it->second.get();
    }
    const std::string path = FileUtils::instance().fullPathFor(name);
    if (path.empty()) {
        return nullptr;
    }
    if (const auto it = m_byPath.find(path); it != m_byPath.end()) {
        // Two names for one file share a texture; the new name now skips the path lookup.
        m_byName[name] = it->second;
        return it->second.get();
    }
    // After removeAllTextures() the size is still here, and the header is not read again.
    auto known = m_sizes.find(path);
    if (known == m_sizes.end()) {
        const std::optional<Size> size = readPngSize(path);
        if (!size) {
            return nullptr;
        }
        known = m_sizes.emplace(path, *size).first;
    }
    RefPtr<Texture2D> texture(Texture2D::create(name, path, known->second));
    m_byName[name] = texture;
    m_byPath[path] = texture;
    return texture.get();
}

void TextureCache::removeAllTextures() {
    m_byName.clear();
    m_byPath.clear();
}

} // namespace engine

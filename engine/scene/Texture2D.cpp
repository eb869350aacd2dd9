/*
 * Holds an image's name, path and size, and decodes its pixels on demand.
 */
#include "engine/scene/Texture2D.h"
#include "engine/core/Create.h"

#include "engine/content/PngImage.h"

namespace engine {

// Defined here because deleting the image needs its complete type, which the header only declares.
Texture2D::~Texture2D() = default;

Texture2D* Texture2D::create(const std::string& name, const std::string& fullPath, Size size) {
    return engine::create<Texture2D>(name, fullPath, size);
}

bool Texture2D::init(const std::string& name, const std::string& fullPath, Size size) {
    m_name = name;
    m_path = fullPath;
    m_size = size;
    return true;
}

const Image* Texture2D::getImage() {
    if (!m_decodeTried) {
        // Set before decoding, so a failed file is not decoded again at each call.
        m_decodeTried = true;
        if (auto decoded = decodePng(m_path)) {
            m_image = std::make_unique<Image>(std::move(*decoded));
        }
    }
    return m_image.get();
}

} // namespace engine

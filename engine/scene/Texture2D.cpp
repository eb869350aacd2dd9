#include "engine/scene/Texture2D.h"

#include "engine/content/PngImage.h"

namespace engine {

Texture2D::Texture2D(std::string name, std::string path, Size size)
    : m_name(std::move(name)), m_path(std::move(path)), m_size(size) {}

Texture2D::~Texture2D() = default;

Texture2D* Texture2D::create(const std::string& name, const std::string& fullPath, Size size) {
    auto* texture = new Texture2D(name, fullPath, size);
    texture->autorelease();
    return texture;
}

const Image* Texture2D::getImage() {
    if (!m_decodeTried) {
        m_decodeTried = true;
        if (auto decoded = decodePng(m_path)) {
            m_image = std::make_unique<Image>(std::move(*decoded));
        }
    }
    return m_image.get();
}

} // namespace engine

/*
 * Ties a sprite's size to its texture: creation by name or by texture ends in the same setter,
 * which stores the texture and copies its size.
 */
#include "engine/scene/Sprite.h"
#include "engine/core/Create.h"

#include "engine/scene/TextureCache.h"

namespace engine {

Sprite::Sprite() {
    setAnchorPoint({0.5f, 0.5f});
}

Sprite* Sprite::create() {
    return engine::create<Sprite>();
}

Sprite* Sprite::create(const std::string& imageName) {
    Sprite* sprite = create();
    sprite->setTexture(imageName);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = create();
    sprite->setTexture(texture);
    return sprite;
}

void Sprite::setTexture(const std::string& imageName) {
    // A failed lookup gives null, which clears the previous image too.
    setTexture(TextureCache::instance().addImage(imageName));
}

void Sprite::setTexture(Texture2D* texture) {
    m_texture = texture;
    // Null resets the size to zero, so no old size outlives its image.
    setContentSize(texture ? texture->getContentSize() : Size{});
}

std::string Sprite::getImageName() const {
    return m_texture ? m_texture->getName() : "";
}

} // namespace engine

#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

#include <string>

namespace engine {

// A node that shows an image. Its content size is the image's size, its anchor the centre.
// A sprite whose image is missing is empty (size 0) and draws nothing.
class Sprite : public Node {
public:
    static Sprite* create();
    static Sprite* create(const std::string& imageName);
    static Sprite* createWithTexture(Texture2D* texture);

    // Shows another image; the content size follows it.
    void setTexture(const std::string& imageName);
    void setTexture(Texture2D* texture);
    [[nodiscard]] Texture2D* getTexture() const { return m_texture.get(); }
    // The image's name as it was asked for, "" for none.
    [[nodiscard]] std::string getImageName() const;

    void setFlippedX(bool flipped) { m_flippedX = flipped; }
    [[nodiscard]] bool isFlippedX() const { return m_flippedX; }

protected:
    friend class CreateAccess;
    Sprite();

private:
    RefPtr<Texture2D> m_texture;
    bool m_flippedX = false;
};

} // namespace engine

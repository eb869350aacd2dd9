#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

#include <string>

namespace engine {

enum class ResolutionPolicy { ExactFit };

struct GLContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The view the game draws into: a frame in pixels and the design area laid onto it.
// With the exact-fit policy the design area is stretched over the whole frame, x and y scaled
// independently, so the visible size is the design size and its origin is (0, 0).
class GLView : public Ref {
public:
    static GLView* create(const std::string& name);
    static GLView* createWithFrameSize(const std::string& name, Size frameSize);

    static void setGLContextAttributes(const GLContextAttributes& attributes);
    [[nodiscard]] static GLContextAttributes getGLContextAttributes();

    [[nodiscard]] const std::string& getViewName() const { return m_name; }
    void setFrameSize(Size size);
    [[nodiscard]] Size getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    [[nodiscard]] Size getDesignResolutionSize() const { return m_designSize; }
    [[nodiscard]] Size getVisibleSize() const { return m_designSize; }
    [[nodiscard]] Vec2 getVisibleOrigin() const { return {0, 0}; }
    // Pixels per design point.
    [[nodiscard]] float getScaleX() const;
    [[nodiscard]] float getScaleY() const;

    // View pixels (top-left origin) to GL/design points (bottom-left origin), and back.
    [[nodiscard]] Vec2 viewToGL(Vec2 viewPoint) const;
    [[nodiscard]] Vec2 glToView(Vec2 glPoint) const;

private:
    friend class CreateAccess;
    GLView() = default;
    bool init(const std::string& name, Size frameSize);
    std::string m_name;
    Size m_frameSize;
    Size m_designSize;
};

} // namespace engine

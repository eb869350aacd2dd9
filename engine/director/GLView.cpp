/*
 * Keeps a frame size in pixels and a design size in points, and converts points between the two.
 * The scales are derived from both sizes on each call, so a change to either takes effect at once.
 * The setters ignore sizes that are not positive, because the conversions divide by the design
 * size and by the scales.
 */
#include "engine/director/GLView.h"
#include "engine/core/Create.h"

namespace engine {

namespace {
GLContextAttributes g_attributes;
constexpr Size kDefaultFrame{960, 640};
} // namespace

GLView* GLView::create(const std::string& name) {
    return createWithFrameSize(name, kDefaultFrame);
}

GLView* GLView::createWithFrameSize(const std::string& name, Size frameSize) {
    if (frameSize.width <= 0 || frameSize.height <= 0) {
        frameSize = kDefaultFrame;
    }
    return engine::create<GLView>(name, frameSize);
}

bool GLView::init(const std::string& name, Size frameSize) {
    m_name = name;
    m_frameSize = frameSize;
    // Until a design size is set, one point is one pixel and both scales are 1.
    m_designSize = frameSize;
    return true;
}

void GLView::setGLContextAttributes(const GLContextAttributes& attributes) {
    g_attributes = attributes;
}

GLContextAttributes GLView::getGLContextAttributes() {
    return g_attributes;
}

void GLView::setFrameSize(Size size) {
    if (size.width > 0 && size.height > 0) {
        m_frameSize = size;
    }
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width > 0 && height > 0) {
        m_designSize = {width, height};
    }
}

float GLView::getScaleX() const {
    return m_frameSize.width / m_designSize.width;
}

float GLView::getScaleY() const {
    return m_frameSize.height / m_designSize.height;
}

Vec2 GLView::viewToGL(Vec2 viewPoint) const {
    // With a 1920 by 1280 frame and a 960 by 640 design, pixel (200, 100) becomes (100, (1280 -
    // 100) / 2) = (100, 590).
    return {viewPoint.x / getScaleX(), (m_frameSize.height - viewPoint.y) / getScaleY()};
}

Vec2 GLView::glToView(Vec2 glPoint) const {
    return {glPoint.x * getScaleX(), m_frameSize.height - glPoint.y * getScaleY()};
}

} // namespace engine

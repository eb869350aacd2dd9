#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"

namespace engine {

// One finger on the screen. Locations are kept in view pixels (top-left origin), as the host
// delivers them, and in GL/design points (bottom-left origin).
class Touch : public Ref {
public:
    Touch(int id, Vec2 viewPoint, Vec2 glPoint)
        : m_id(id), m_view(viewPoint), m_startView(viewPoint), m_previousView(viewPoint),
          m_gl(glPoint), m_startGl(glPoint), m_previousGl(glPoint) {}

    [[nodiscard]] int getId() const { return m_id; }
    [[nodiscard]] Vec2 getLocationInView() const { return m_view; }
    [[nodiscard]] Vec2 getPreviousLocationInView() const { return m_previousView; }
    [[nodiscard]] Vec2 getStartLocationInView() const { return m_startView; }
    [[nodiscard]] Vec2 getLocation() const { return m_gl; }
    [[nodiscard]] Vec2 getPreviousLocation() const { return m_previousGl; }
    [[nodiscard]] Vec2 getStartLocation() const { return m_startGl; }

    void moveTo(Vec2 viewPoint, Vec2 glPoint) {
        m_previousView = m_view;
        m_previousGl = m_gl;
        m_view = viewPoint;
        m_gl = glPoint;
    }

private:
    int m_id;
    Vec2 m_view, m_startView, m_previousView;
    Vec2 m_gl, m_startGl, m_previousGl;
};

} // namespace engine

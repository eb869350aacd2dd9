#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A bar-type progress display: shows the part of a sprite's picture that the percentage
// uncovers. The bar grows from the midpoint (0..1 of the picture) along the change rate: a
// rate of (1, 0) with midpoint (0, 0.5) fills from the left edge to the right.
// The sprite is shared, not moved: it may stay where it is in its own tree.
class ProgressTimer : public Node {
public:
    static ProgressTimer* create(Sprite* sprite);

    [[nodiscard]] Sprite* getSprite() const { return m_sprite.get(); }
    void setMidpoint(Vec2 midpoint) { m_midpoint = midpoint; }
    [[nodiscard]] Vec2 getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(Vec2 rate) { m_rate = rate; }
    [[nodiscard]] Vec2 getBarChangeRate() const { return m_rate; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    [[nodiscard]] float getPercentage() const { return m_percentage; }

    // The uncovered part of the picture, in the timer's own space.
    [[nodiscard]] Rect getVisibleRect() const;

private:
    friend class CreateAccess;
    ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }
    using Node::init;
    bool init(Sprite* sprite);
    RefPtr<Sprite> m_sprite;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_rate{1, 1};
    float m_percentage = 0;
};

} // namespace engine

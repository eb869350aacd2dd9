/*
 * Turns a percentage into the rectangle of a sprite's picture that is uncovered. The rectangle is
 * computed afresh on each call from the stored percentage, rate, midpoint and content size, so the
 * setters may come in any order.
 */
#include "engine/scene/ProgressTimer.h"
#include "engine/core/Create.h"

#include "engine/scene/Sprite.h"

#include <algorithm>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return engine::create<ProgressTimer>(sprite);
}

bool ProgressTimer::init(Sprite* sprite) {
    m_sprite = sprite;
    if (sprite) {
        // Taken once: a later change of the sprite's size does not reach the timer.
        setContentSize(sprite->getContentSize());
    }
    return true;
}

void ProgressTimer::setPercentage(float percentage) {
    m_percentage = std::clamp(percentage, 0.0f, 100.0f);
}

Rect ProgressTimer::getVisibleRect() const {
    const Size size = getContentSize();
    const float fraction = m_percentage / 100.0f;
    // Along an axis with rate 0 the whole picture shows; with rate 1 only the fraction does,
    // spreading from the midpoint.
    const auto span = [fraction](float full, float rate, float midpoint) {
        const float shown = full * (1 - rate + rate * fraction);
        // Full 200, rate 1, midpoint 0.5 at 25%: shown is 50 and start 100 - 25 = 75.
        const float start = std::clamp(midpoint * full - shown * midpoint, 0.0f, full - shown);
        return std::pair<float, float>(start, shown);
    };
    const auto [x, width] = span(size.width, std::clamp(m_rate.x, 0.0f, 1.0f), m_midpoint.x);
    const auto [y, height] = span(size.height, std::clamp(m_rate.y, 0.0f, 1.0f), m_midpoint.y);
    return {x, y, width, height};
}

} // namespace engine

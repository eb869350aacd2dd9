/*
 * Declares an interval action that holds an end and a start scale for each axis; init sets the
 * ends, startWithTarget the starts, and update blends them.
 */
#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"

namespace engine {

// Scales the target to a scale, from its scale at the start.
class ScaleTo : public ActionInterval {
public:
    // Equal factors on both axes; it shares the three-argument path.
    static ScaleTo* create(double duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(double duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    friend class CreateAccess;
    ScaleTo() = default;
    bool init(double duration, float sx, float sy) {
        m_endX = sx;
        m_endY = sy;
        return initWithDuration(duration);
    }
    float m_endX = 1;
    float m_endY = 1;
    float m_startX = 1;
    float m_startY = 1;
};

} // namespace engine

#pragma once

#include "engine/actions/Action.h"

#include <cstdint>

namespace engine {

// Fades the target's own opacity to a value, from its opacity when the fade starts.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    FadeTo(double duration, uint8_t opacity) : ActionInterval(duration), m_end(opacity) {}

private:
    uint8_t m_end;
    uint8_t m_start = 255;
};

// Fades to full opacity (255).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);

private:
    explicit FadeIn(double duration) : FadeTo(duration, 255) {}
};

// Fades to transparent (0).
class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);

private:
    explicit FadeOut(double duration) : FadeTo(duration, 0) {}
};

} // namespace engine

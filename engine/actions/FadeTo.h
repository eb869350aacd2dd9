#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"

#include <cstdint>

namespace engine {

// Fades the target's own opacity to a value, from its opacity when the fade starts.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(double duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

protected:
    friend class CreateAccess;
    FadeTo() = default;
    bool init(double duration, uint8_t opacity) {
        m_end = opacity;
        return initWithDuration(duration);
    }

private:
    uint8_t m_end = 0;
    uint8_t m_start = 255;
};

// Fades to full opacity (255).
class FadeIn : public FadeTo {
public:
    static FadeIn* create(double duration);

private:
    friend class CreateAccess;
    FadeIn() = default;
    bool init(double duration) { return FadeTo::init(duration, 255); }
};

// Fades to transparent (0).
class FadeOut : public FadeTo {
public:
    static FadeOut* create(double duration);

private:
    friend class CreateAccess;
    FadeOut() = default;
    bool init(double duration) { return FadeTo::init(duration, 0); }
};

} // namespace engine

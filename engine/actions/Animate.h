#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Texture2D.h"

#include <string>
#include <vector>

namespace engine {

// A list of pictures shown one after the other, each for the same time.
class Animation : public Ref {
public:
    static Animation* create();
    // Appends the image file as the next frame; a file that cannot be loaded adds no frame.
    void addSpriteFrameWithFile(const std::string& imageName);
    void setDelayPerUnit(double seconds) { m_delay = seconds > 0 ? seconds : 0; }
    [[nodiscard]] double getDelayPerUnit() const { return m_delay; }
    // Passes through the frames per run of the animation.
    void setLoops(unsigned loops) { m_loops = loops; }
    [[nodiscard]] unsigned getLoops() const { return m_loops; }
    [[nodiscard]] const std::vector<RefPtr<Texture2D>>& getFrames() const { return m_frames; }
    [[nodiscard]] double getDuration() const;

private:
    friend class CreateAccess;
    Animation() = default;
    bool init() { return true; }
    std::vector<RefPtr<Texture2D>> m_frames;
    double m_delay = 0;
    unsigned m_loops = 1;
};

// Plays an animation on a sprite: frame i shows from i x delay on. An animation without frames
// takes no time and leaves the sprite's picture as it is.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    void startWithTarget(Node* target) override;
    void update(float progress) override;

private:
    friend class CreateAccess;
    Animate() = default;
    bool init(Animation* animation);
    RefPtr<Animation> m_animation;
    int m_shown = -1;
};

} // namespace engine

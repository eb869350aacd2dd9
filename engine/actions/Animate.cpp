/*
 * Turns an interval's progress into a picture index and sets that picture on the target sprite.
 * The Animation holds the frames, delay and loops; Animate reads its total time once, in init(),
 * so frames added later do not lengthen it. A target that is not a sprite is left alone.
 */
#include "engine/actions/Animate.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace engine {

Animation* Animation::create() {
    return engine::create<Animation>();
}

void Animation::addSpriteFrameWithFile(const std::string& imageName) {
    if (Texture2D* texture = TextureCache::instance().addImage(imageName)) {
        m_frames.emplace_back(texture);
    }
}

double Animation::getDuration() const {
    return m_delay * static_cast<double>(m_frames.size()) * m_loops;
}

Animate* Animate::create(Animation* animation) {
    return engine::create<Animate>(animation);
}

bool Animate::init(Animation* animation) {
    if (!animation) {
        return false;
    }
    m_animation = animation;
    return initWithDuration(animation->getDuration());
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Matches no index, so a restart sets the first picture again.
    m_shown = -1;
    update(0);
}

void Animate::update(float progress) {
    auto* sprite = dynamic_cast<Sprite*>(m_target);
    const auto& frames = m_animation->getFrames();
    if (!sprite || frames.empty()) {
        return;
    }
    const size_t perPass = frames.size();
    // Zero loops count as one here, which keeps total - 1 from wrapping below zero.
    const size_t total = perPass * std::max(1u, m_animation->getLoops());
    // Frame i shows from i x delay on; the last one stays once the animation has ended.
    const double position = static_cast<double>(progress) * static_cast<double>(total) + 1e-6;
    // With 4 frames and 2 loops, progress 0.625 gives step 5 and so frame 1; progress 1 gives 8,
    // held at step 7, frame 3.
    const size_t step = std::min(total - 1, static_cast<size_t>(std::floor(position)));
    const int index = static_cast<int>(step % perPass);
    if (index != m_shown) {
        m_shown = index;
        sprite->setTexture(frames[static_cast<size_t>(index)].get());
    }
}

} // namespace engine

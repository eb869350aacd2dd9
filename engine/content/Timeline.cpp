/*
 * Plays named frame ranges of a CsbDocument on a tree of nodes. startWithTarget() ties the
 * document's tracks to nodes below the target; play() and the goto methods set the frame, step()
 * moves it on, and each of them has apply() write the sampled values to the nodes. play() or a
 * goto may come before the start: the frame is kept, and m_posed has it applied once the tracks
 * are tied.
 */
#include "engine/content/Timeline.h"
#include "engine/core/Create.h"

#include "engine/content/CsbDocument.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace engine {

Timeline* Timeline::create(std::shared_ptr<const CsbDocument> document,
                           const std::string& fileName) {
    return engine::create<Timeline>(std::move(document), fileName);
}

bool Timeline::init(std::shared_ptr<const CsbDocument> document, const std::string& fileName) {
    // Refusing a null document here lets the other methods use m_document without a check.
    if (!document) {
        return false;
    }
    m_document = std::move(document);
    m_fileName = fileName;
    return true;
}

bool Timeline::hasAnimation(const std::string& name) const {
    return m_document->findAnimation(name) != nullptr;
}

void Timeline::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    resolveTracks();
    // A timeline that was never told to play or hold leaves the tree as the file built it.
    if (m_posed) {
        apply();
    }
}

void Timeline::resolveTracks() {
    m_bindings.clear();
    if (!m_target) {
        return;
    }
    m_bindings.reserve(m_document->timeline().tracks.size());
    for (const CsbTrack& track : m_document->timeline().tracks) {
        if (Node* node = m_target->getChildByPath(track.node)) {
            // The track pointer stays good because m_document shares ownership of the document.
            // The node is held weakly, so it may be destroyed while the timeline runs. A track
            // whose path finds no node is left out until the next start.
            m_bindings.push_back({&track, WeakPtr<Node>(node)});
        }
    }
}

void Timeline::play(const std::string& animationName, bool loop) {
    const CsbAnimation* animation = m_document->findAnimation(animationName);
    if (!animation) {
        // insert() succeeds only for a name not seen before, so repeated calls log it once. The
        // animation already running goes on untouched.
        if (m_unknownReported.insert(animationName).second) {
            logError("timeline %s has no animation named \"%s\"", getFileName().c_str(),
                     animationName.c_str());
        }
        return;
    }
    m_animation = animationName;
    m_start = animation->start;
    m_end = animation->end;
    m_frame = m_start;
    m_loop = loop;
    m_playing = true;
    m_posed = true;
    if (Trace::enabled()) {
        Trace::emit("anim", {{"file", getFileName()}, {"name", animationName}, {"loop", loop}});
    }
    apply();
}

// The range, loop flag and name of the last play() stay as they are, so resume() goes on from this
// frame towards that animation's end.
void Timeline::gotoFrameAndPause(int frame) {
    m_frame = frame;
    m_playing = false;
    m_posed = true;
    if (Trace::enabled()) {
        Trace::emit("anim-hold", {{"file", getFileName()}, {"frame", frame}});
    }
    apply();
}

void Timeline::gotoAnimationEndAndPause(const std::string& animationName) {
    const CsbAnimation* animation = m_document->findAnimation(animationName);
    if (!animation) {
        logError("timeline %s has no animation named \"%s\"", getFileName().c_str(),
                 animationName.c_str());
        return;
    }
    gotoFrameAndPause(animation->end);
}

void Timeline::pause() {
    m_playing = false;
    if (Trace::enabled()) {
        Trace::emit("anim-pause", {{"file", getFileName()}});
    }
}

void Timeline::resume() {
    // Before the first successful play() there is no range to run through, so nothing happens.
    if (!m_animation.empty()) {
        m_playing = true;
    }
}

double Timeline::step(double dt) {
    if (!m_playing || !m_target) {
        return 0;
    }
    m_frame += dt * CsbTimelineSpec::kFramesPerSecond;
    // The epsilon counts a frame that rounding left just short of the end as having reached it.
    if (m_frame + kTimeEpsilon >= m_end) {
        if (m_loop && m_end > m_start) {
            const double length = m_end - m_start;
            // Keeps the overshoot, even over several rounds: with a range of 10 to 40, frame 107
            // becomes 10 + fmod(97, 30) = 17. A range without length takes the other branch, as
            // fmod by zero gives NaN.
            m_frame = m_start + std::fmod(m_frame - m_start, length);
        } else {
            m_frame = m_end;
            m_playing = false;
        }
    }
    apply();
    return 0;
}

double Timeline::getDuration() const {
    // Reaching the end of an animation only stops the frame; a later play() goes on with the same
    // bindings.
    return std::numeric_limits<double>::infinity();
}

void Timeline::apply() {
    for (const Binding& binding : m_bindings) {
        Node* node = binding.node.get();
        if (!node) {
            continue;
        }
        const CsbValue value = CsbTimelineSpec::sample(*binding.track, m_frame);
        switch (binding.track->property) {
        case CsbProperty::Position:
            node->setPosition(value.vector);
            break;
        case CsbProperty::Scale:
            node->setScaleX(value.vector.x);
            node->setScaleY(value.vector.y);
            break;
        case CsbProperty::Rotation:
            node->setRotation(value.number);
            break;
        case CsbProperty::Opacity:
            // Clamped before the cast, since 256 would turn into 0 as a uint8_t; 254.6 rounds to
            // 255.
            node->setOpacity(
                static_cast<uint8_t>(std::lround(std::clamp(value.number, 0.0f, 255.0f))));
            break;
        case CsbProperty::Visible:
            node->setVisible(value.flag);
            break;
        case CsbProperty::Image:
            // An image track on a node that is not a Sprite is ignored. Comparing names first
            // avoids setting the same texture again on each step.
            if (auto* sprite = dynamic_cast<Sprite*>(node);
                sprite && sprite->getImageName() != value.image) {
                sprite->setTexture(value.image);
            }
            break;
        }
    }
}

} // namespace engine

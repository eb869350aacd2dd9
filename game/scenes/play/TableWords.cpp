#include "game/scenes/play/TableWords.h"

#include <utility>

TapAction::Named TapAction::namedBy(Kind kind) {
    switch (kind) {
    case Kind::Show:
    case Kind::Hide:
    case Kind::FadeTo:
    case Kind::Shake:
    case Kind::StopNode:
    case Kind::ShowTwin:
        return Named::Node;
    case Kind::Play:
    case Kind::PlayLoop:
        return Named::Animation;
    case Kind::Sound:
    case Kind::SoundLoop:
        return Named::Sound;
    default:
        return Named::Nothing;
    }
}

namespace tap {

namespace {
// The touch of a work step: the selection sound, the step disarmed, the work animation.
std::vector<TapAction> workTouch(const Work& step) {
    std::vector<TapAction> onHit = {sound(kSelectionSound), disarm(), play(step.work)};
    onHit.insert(onHit.end(), step.withWork.begin(), step.withWork.end());
    return onHit;
}

// The wait for the work animation, and what comes before the next thing the step brings.
std::vector<TapAction> afterWork(const Work& step) {
    std::vector<TapAction> followUp = {delay(step.seconds)};
    followUp.insert(followUp.end(), step.beforeNext.begin(), step.beforeNext.end());
    return followUp;
}
} // namespace

TapStep workStep(const Work& step) {
    std::vector<TapAction> followUp = afterWork(step);
    followUp.insert(followUp.end(), {armNext(), playLooping(step.nextHint)});
    return {.node = step.node, .onHit = workTouch(step), .followUp = std::move(followUp)};
}

TapStep lastWorkStep(const Work& step) {
    std::vector<TapAction> followUp = afterWork(step);
    followUp.insert(followUp.end(), {cheer(), delay(0.5), completion()});
    return {.node = step.node, .onHit = workTouch(step), .followUp = std::move(followUp)};
}

} // namespace tap

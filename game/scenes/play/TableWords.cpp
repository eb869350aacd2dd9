/*
 * Builds step rows from short descriptions of common station shapes, and says which words carry
 * the name of a node, an animation or a sound. Each builder fills onHit with what a touch does at
 * once and followUp with what comes after a wait. Rows are linked by position, since armNext()
 * arms the row that follows, so their order in the finished table matters.
 */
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
    // Arm and ArmItem land here although they use `name`: theirs refers to a row, which TableCheck
    // looks up separately. A new word that acts on a named node, animation or sound needs a case
    // above, or its missing name goes unreported.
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

// The hand that shows a second press bobs: up by this much and back, each way in this time.
constexpr double kBobHeight = 10;
constexpr double kBobSeconds = 0.3;

// A press that disarms its step and runs `stage`, with the click before or after it.
std::vector<TapAction> press(const TwoStageSwitch& machine, const char* stage, const char* click) {
    if (machine.clicksFirst) {
        return {sound(click), disarm(), play(stage)};
    }
    return {disarm(), play(stage), sound(click)};
}

TapStep firstPress(const TwoStageSwitch& machine, const char* click, double seconds) {
    std::vector<TapAction> followUp = {delay(seconds)};
    followUp.insert(followUp.end(), machine.beforeFirstPraise.begin(),
                    machine.beforeFirstPraise.end());
    // armNext() reaches this switch's second press because pressEachTwice puts that row straight
    // after this one.
    followUp.insert(followUp.end(), {sound(machine.praise), armNext(), show(machine.hand),
                                     shake(machine.hand, 0, kBobHeight, kBobSeconds)});
    return {.node = machine.node,
            .onHit = press(machine, machine.firstStage, click),
            .followUp = std::move(followUp)};
}

TapStep secondPress(const TwoStageSwitch& machine, const char* click, double seconds) {
    std::vector<TapAction> onHit = press(machine, machine.secondStage, click);
    onHit.push_back(hide(machine.hand));
    std::vector<TapAction> followUp = machine.afterSecondPress;
    // A list given by the switch replaces the whole default, delay included, so any wait or arming
    // must be in it; `seconds` then has no effect on this press.
    if (followUp.empty()) {
        followUp = {delay(seconds), sound(machine.praise), armNext(),
                    playLooping(machine.nextHint)};
    }
    return {.node = machine.node, .onHit = std::move(onHit), .followUp = std::move(followUp)};
}
} // namespace

TapStep workStep(const Work& step) {
    std::vector<TapAction> followUp = afterWork(step);
    followUp.insert(followUp.end(), {armNext(), playLooping(step.nextHint)});
    return {.node = step.node, .onHit = workTouch(step), .followUp = std::move(followUp)};
}

TapStep lastWorkStep(const Work& step) {
    std::vector<TapAction> followUp = afterWork(step);
    // No armNext() here: a last step has no row after it, and the table check would report the
    // word.
    followUp.insert(followUp.end(), {cheer(), delay(0.5), completion()});
    return {.node = step.node, .onHit = workTouch(step), .followUp = std::move(followUp)};
}

TapStep switchOn(const MachineSwitch& machine) {
    std::vector<TapAction> onHit = {disarm()};
    onHit.insert(onHit.end(), machine.sounds.begin(), machine.sounds.end());
    onHit.insert(onHit.end(), {hide(machine.off), show(machine.on), hide(machine.hand),
                               playLooping(machine.run)});
    return {.node = machine.off,
            .onHit = std::move(onHit),
            .followUp = {delay(machine.seconds), stopSounds(), armNext(),
                         playLooping(machine.nextHint)}};
}

std::vector<TapStep> pressEachTwice(std::span<const TwoStageSwitch> switches, const char* click,
                                    double seconds) {
    if (switches.empty()) {
        // An empty result would vanish unnoticed in stepTable; this row carries the message on to
        // the table check.
        return {{.node = nullptr, .onHit = {misused("pressEachTwice() with no switch")}}};
    }
    std::vector<TapStep> rows;
    // Switches A and B give A first, A second, B first, B second; with the default ending, B's
    // second press arms whatever row follows the run.
    for (const TwoStageSwitch& machine : switches) {
        rows.push_back(firstPress(machine, click, seconds));
        rows.push_back(secondPress(machine, click, seconds));
    }
    return rows;
}

std::vector<TapStep> stepTable(std::initializer_list<std::vector<TapStep>> runs) {
    std::vector<TapStep> table;
    for (const std::vector<TapStep>& run : runs) {
        // Borders between runs leave no trace: armNext() in the last row of one run arms the first
        // row of the next.
        table.insert(table.end(), run.begin(), run.end());
    }
    return table;
}

} // namespace tap

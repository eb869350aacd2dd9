#pragma once

#include "engine/content/AssetCheck.h"
#include "game/scenes/play/GamePlayScene.h"
#include "game/scenes/play/SharedSounds.h"

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

// One thing a scene does, in the words of its step table or its table of draggable items.
struct TapAction {
    enum class Kind {
        Sound,      // play the effect `name` once
        SoundLoop,  // play the effect `name` looping
        StopSounds, // stop every sound effect
        Play,       // play the timeline animation `name` once
        PlayLoop,   // play the timeline animation `name` looping
        HoldFrame,  // show timeline frame `a` and pause there
        Arm,        // arm step `a` (counted from 1, as the step tables count)
        Disarm,     // disarm the step being run
        Show,       // make the node `name` visible
        Hide,       // make the node `name` invisible
        FadeTo,     // fade the node `name` to opacity `a` over `b` seconds
        Shake,      // shakeNode on the node `name` with dx `a`, dy `b` and duration `c`
        Delay,      // wait `a` seconds before what follows
        Cheer,      // the skeleton's cheer
        Complete,   // the completion step: next indicator shown
        StopNode,   // stop every action of the node `name`: a frame animation stops where it is
        Pause,      // pause the scene timeline where it stands
        Sparkle,    // restart the success sparkle
        ResetCount, // set the scene's counter back to 0
        // Words of a draggable item's lists, about the item whose list it is:
        ArmItem,   // arm item `a` (counted from 1, as the item tables count)
        SlideBack, // move the item to its rest point over half a second
        MoveItem,  // move the item to (`a`, `b`) over `c` seconds
        PlaceItem, // put the item at (`a`, `b`) at once
        HideItem,  // make the item invisible
        ShowTwin,  // make visible the child of the node `name` that bears the item's name
    };
    Kind kind;
    const char* name = nullptr;
    double a = 0;
    double b = 0;
    double c = 0;
};

// The words the step tables are written in.
namespace tap {
inline constexpr const char* kSelectionSound = shared_sounds::kSelection;
inline constexpr const char* kCompletionSound = shared_sounds::kCompletion;

constexpr TapAction sound(const char* path) {
    return {TapAction::Kind::Sound, path};
}
constexpr TapAction soundLooping(const char* path) {
    return {TapAction::Kind::SoundLoop, path};
}
constexpr TapAction stopSounds() {
    return {TapAction::Kind::StopSounds};
}
constexpr TapAction play(const char* animation) {
    return {TapAction::Kind::Play, animation};
}
constexpr TapAction playLooping(const char* animation) {
    return {TapAction::Kind::PlayLoop, animation};
}
constexpr TapAction holdFrame(int frame) {
    return {TapAction::Kind::HoldFrame, nullptr, static_cast<double>(frame)};
}
constexpr TapAction arm(int step) {
    return {TapAction::Kind::Arm, nullptr, static_cast<double>(step)};
}
constexpr TapAction disarm() {
    return {TapAction::Kind::Disarm};
}
constexpr TapAction show(const char* node) {
    return {TapAction::Kind::Show, node};
}
constexpr TapAction hide(const char* node) {
    return {TapAction::Kind::Hide, node};
}
constexpr TapAction fadeTo(const char* node, int opacity, double seconds) {
    return {TapAction::Kind::FadeTo, node, static_cast<double>(opacity), seconds};
}
constexpr TapAction shake(const char* node, double dx, double dy, double seconds) {
    return {TapAction::Kind::Shake, node, dx, dy, seconds};
}
constexpr TapAction delay(double seconds) {
    return {TapAction::Kind::Delay, nullptr, seconds};
}
constexpr TapAction cheer() {
    return {TapAction::Kind::Cheer};
}
constexpr TapAction completion() {
    return {TapAction::Kind::Complete};
}
constexpr TapAction stopActions(const char* node) {
    return {TapAction::Kind::StopNode, node};
}
constexpr TapAction pauseTimeline() {
    return {TapAction::Kind::Pause};
}
constexpr TapAction sparkle() {
    return {TapAction::Kind::Sparkle};
}
constexpr TapAction resetCount() {
    return {TapAction::Kind::ResetCount};
}
constexpr TapAction armItem(int item) {
    return {TapAction::Kind::ArmItem, nullptr, static_cast<double>(item)};
}
constexpr TapAction slideBack() {
    return {TapAction::Kind::SlideBack};
}
constexpr TapAction moveItemTo(double x, double y, double seconds) {
    return {TapAction::Kind::MoveItem, nullptr, x, y, seconds};
}
constexpr TapAction placeItemAt(double x, double y) {
    return {TapAction::Kind::PlaceItem, nullptr, x, y};
}
constexpr TapAction hideItem() {
    return {TapAction::Kind::HideItem};
}
constexpr TapAction showTwinIn(const char* parent) {
    return {TapAction::Kind::ShowTwin, parent};
}
} // namespace tap

// One touch step: while it is armed, a touch inside `node`'s bounding box runs `onHit` at once
// and then `followUp` on the scene layer (cancelled by the home button and the hand-over).
struct TapStep {
    const char* node;
    std::vector<TapAction> onHit;
    std::vector<TapAction> followUp;
};

// A gameplay scene that is nothing but a table of touch steps, each armed by what ran before it
// (the intro or an earlier step's follow-up). Actions of a list run in order; everything up to
// the first delay runs at once, the rest as one sequence on the scene layer in which each delay
// is a wait and each run of actions between delays one call-back. No touch is ever claimed.
class TapStepScene : public GamePlayScene {
public:
    // The asset requirements of a tap station, derived from its tables so that each name stands
    // once: every node a step hits, shows, hides, fades or shakes and every animation the intro
    // or a step plays, each required to be in the setup's editor file, with what the skeleton
    // needs of it. `extras` says what a table cannot: nodes hidden in the file, node types,
    // animations no longer than the timings around them allow. A name an extra requires is not
    // required a second time.
    static std::vector<engine::AssetRequirement>
    assetsOf(const GamePlaySetup& setup, std::span<const TapAction> intro,
             std::span<const TapStep> steps, std::vector<engine::AssetRequirement> extras);

protected:
    // The same for a scene with more lists of actions than its steps (a drag scene's items),
    // whose names count as the steps' do.
    static std::vector<engine::AssetRequirement>
    assetsOf(const GamePlaySetup& setup, std::span<const TapAction> intro,
             std::span<const TapStep> steps, std::span<const std::span<const TapAction>> moreLists,
             std::vector<engine::AssetRequirement> extras);

    // `intro` runs when the transition has finished; `steps` are tested in this order. Both
    // must outlive the scene (the scene classes keep their tables in static storage).
    TapStepScene(const GamePlaySetup& setup, std::span<const TapAction> intro,
                 std::span<const TapStep> steps);

    void playIntro() final;
    // Tests every step in table order within the same touch; a hit step disarms itself and
    // only a later follow-up arms the next, so one touch completes at most one step.
    bool touchSteps(engine::Vec2 location) override;

    // Runs a list of actions. `owner` is the index of the step (or, in a list of a draggable
    // item, of the item) whose actions these are: what Disarm disarms and what the item words
    // act on. With `stillDue`, the call-backs after the first delay run only while it answers
    // true.
    void run(std::span<const TapAction> actions, size_t owner,
             const std::function<bool()>& stillDue = {});
    // The words about a draggable item; a scene without items has none to act on.
    virtual void performOnItem(const TapAction& action, size_t item);

private:
    void perform(const TapAction& action, size_t owner);

    std::span<const TapAction> m_intro;
    std::span<const TapStep> m_steps;
    std::vector<bool> m_armed; // one flag per step, all false at creation
};

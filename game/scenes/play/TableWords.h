#pragma once

#include "engine/core/Geometry.h"
#include "game/scenes/play/SharedSounds.h"

#include <initializer_list>
#include <span>
#include <vector>

// The words the gameplay scenes' tables are written in, and the two shapes of table: the tap
// steps (TapStep) and the draggable items (DragItem, DragTable). ActionTableScene reads them;
// TableCheck finds their mistakes. No row refers to another by a number: a step arms the step
// after it (armNext), or a step or an item by its name (arm, armItem).

// One thing a scene does, in the words of its step table or its table of draggable items.
struct TapAction {
    enum class Kind {
        Sound,      // play the effect `name` once
        SoundLoop,  // play the effect `name` looping
        StopSounds, // stop every sound effect
        Play,       // play the timeline animation `name` once
        PlayLoop,   // play the timeline animation `name` looping
        HoldFrame,  // show timeline frame `a` and pause there
        ArmNext,    // arm the step after the one whose list this is (from the intro: the first)
        Arm,        // arm the step called `name` (see TapStep::name)
        Disarm,     // disarm the step being run
        Show,       // make the node `name` visible
        Hide,       // make the node `name` invisible
        FadeTo,     // fade the node `name` to opacity `a` over `b` seconds
        FadeEachTo, // fade each node of `nodes` to opacity `a` over `b` seconds
        Shake,      // shakeNode on the node `name` with dx `a`, dy `b` and duration `c`
        Delay,      // wait `a` seconds before what follows
        Cheer,      // the skeleton's cheer
        Complete,   // the completion step: next indicator shown
        StopNode,   // stop every action of the node `name`: a frame animation stops where it is
        Pause,      // pause the scene timeline where it stands
        Sparkle,    // restart the success sparkle
        ResetCount, // set the scene's counter back to 0
        // Words of a drag table:
        ArmItem,      // arm the item whose node is `name`
        HandsHolding, // the table's holding hand shown, its waiting hand hidden
        HandsWaiting, // the table's waiting hand shown, its holding hand hidden
        HandsGone,    // both of the table's hands hidden
        HoldingGone,  // the table's holding hand hidden, its waiting hand left as it is
        WaitingBack,  // the table's waiting hand shown, its holding hand left as it is
        // Words of a draggable item's lists, about the item whose list it is:
        SlideBack,   // move the item to its rest point over half a second
        MoveItem,    // move the item to (`a`, `b`) over `c` seconds
        PlaceItem,   // put the item at (`a`, `b`) at once
        HideItem,    // make the item invisible
        ShowTwin,    // make visible the child of the node `name` that bears the item's name
        LoopItsHint, // play the item's hint animation looping
        // What a word that makes rows leaves where it was given nothing to make them from: the
        // table check reports `name`; run, it does nothing.
        Misused,
    };
    // What a word's `name` names: the one place that says so, for the scene that runs the word,
    // the asset declarations derived from the tables and the check of the tables.
    enum class Named { Nothing, Node, Animation, Sound };
    static Named namedBy(Kind kind);

    Kind kind;
    const char* name = nullptr;
    double a = 0;
    double b = 0;
    double c = 0;
    std::span<const char* const> nodes = {};
};

// One touch step: while it is armed, a touch inside `node`'s bounding box runs `onHit` at once
// and then `followUp` on the scene layer (cancelled by the home button and the hand-over).
struct TapStep {
    const char* node;
    std::vector<TapAction> onHit = {};
    std::vector<TapAction> followUp = {};
    const char* name = nullptr; // what arm() calls it; null: its node
};

// How a held item meets its target during a move.
enum class DropTest {
    FingerInside, // the finger, not the item, enters the target's bounding box
    Overlaps,     // the item's bounding box meets the target's
    Rubs,         // every move on which the two boxes meet is one stroke of a rub (RubGauge)
};

// What rubbing an item wears down or builds up: the opacity of `nodes`, changed by `step` on
// every stroke and read on the first of them. The stroke that reads `doneAt` (or beyond it, in
// the step's direction) finishes the rub: that is the item's drop.
struct RubGauge {
    std::span<const char* const> nodes;
    int step;
    int doneAt;
    int strokesPerSound;     // the rub sound comes on every this many strokes of one hold
    const char* strokeSound; // counted in the scene's counter, which a let-go sets back
};

// One draggable item. While it is armed, a touch on it picks it up (`onPickUp`), and it follows
// the finger; meeting `target` by `test` drops it (`onDrop` at once, then `followUp` on the scene
// layer), which disarms it for good. Let go before that (`onLetGo`), it stays armed; the part of
// `onLetGo` after its first delay runs unless the item has been dropped by then: taken again,
// the item still gets its hint back on time, but a finished item (and so a finished scene)
// gets none. An item that its own hint animation poses (`hintPosesItem`) is the exception: its
// hint waits for the next let-go while it is held again, since the hint would pull it from the
// finger. The words about "the item" (slideBack, hideItem, ...) act on this item in its own
// lists.
struct DragItem {
    const char* node;
    const char* target;
    DropTest test;
    engine::Vec2 rest; // where slideBack takes it
    std::span<const TapAction> onPickUp = {};
    std::span<const TapAction> onDrop = {};
    std::span<const TapAction> followUp = {};
    std::span<const TapAction> onLetGo = {};
    const RubGauge* rub = nullptr; // for DropTest::Rubs
    const char* hint = nullptr;    // the animation loopItsHint plays
    bool hintPosesItem = false;    // the hint has a track on the item's position
};

// The hint hands of a drag scene: one that points at the items while they wait, and one shown
// while an item is held (null: the waiting hand just goes).
struct HintHands {
    const char* waiting = nullptr;
    const char* holding = nullptr;
};

// Everything a drag scene does: its intro, its tap steps (tested after the items, on a touch
// that picked none up), its draggable items in the order a touch tests them, and what runs when
// the last of them has been dropped, at the move that drops it, whatever the order (in words
// about no item and no step of its own: it arms by name).
struct DragTable {
    std::span<const TapAction> intro = {};
    std::span<const TapStep> taps = {};
    std::span<const DragItem> items = {};
    std::span<const TapAction> allDropped = {};
    HintHands hands = {};
    // What an item whose own list is empty runs instead: in most drag scenes every item is
    // picked up, followed up after its drop and let go of alike.
    std::span<const TapAction> eachPickUp = {};
    std::span<const TapAction> eachFollowUp = {};
    std::span<const TapAction> eachLetGo = {};

    [[nodiscard]] std::span<const TapAction> pickUpOf(const DragItem& item) const {
        return item.onPickUp.empty() ? eachPickUp : item.onPickUp;
    }
    [[nodiscard]] std::span<const TapAction> followUpOf(const DragItem& item) const {
        return item.followUp.empty() ? eachFollowUp : item.followUp;
    }
    [[nodiscard]] std::span<const TapAction> letGoOf(const DragItem& item) const {
        return item.onLetGo.empty() ? eachLetGo : item.onLetGo;
    }
};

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
constexpr TapAction armNext() {
    return {TapAction::Kind::ArmNext};
}
constexpr TapAction arm(const char* step) {
    return {TapAction::Kind::Arm, step};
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
constexpr TapAction fadeEachTo(std::span<const char* const> nodes, int opacity, double seconds) {
    return {.kind = TapAction::Kind::FadeEachTo,
            .a = static_cast<double>(opacity),
            .b = seconds,
            .nodes = nodes};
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
constexpr TapAction armItem(const char* item) {
    return {TapAction::Kind::ArmItem, item};
}
constexpr TapAction handsHolding() {
    return {TapAction::Kind::HandsHolding};
}
constexpr TapAction handsWaiting() {
    return {TapAction::Kind::HandsWaiting};
}
constexpr TapAction handsGone() {
    return {TapAction::Kind::HandsGone};
}
constexpr TapAction holdingHandGone() {
    return {TapAction::Kind::HoldingGone};
}
constexpr TapAction waitingHandBack() {
    return {TapAction::Kind::WaitingBack};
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
constexpr TapAction loopItsHint() {
    return {TapAction::Kind::LoopItsHint};
}
constexpr TapAction misused(const char* what) {
    return {TapAction::Kind::Misused, what};
}

// The step most stations are made of: a touch on `node` plays the selection sound, disarms the
// step and plays the work animation `work` (then `withWork`); `seconds` later (after
// `beforeNext`) the next step is armed and its hint `nextHint` loops.
struct Work {
    const char* node;
    const char* work;
    double seconds;
    const char* nextHint = nullptr;
    std::vector<TapAction> withWork = {};
    std::vector<TapAction> beforeNext = {};
};
TapStep workStep(const Work& step);
// The same shape for a station's last step: `seconds` later (after `beforeNext`) the cheer, and
// the completion step half a second after it. `nextHint` is not used.
TapStep lastWorkStep(const Work& step);

// A switch that sets the machine running (the wheels and machine switches): pressed, the step is
// disarmed, `sounds` are heard, the switch's `off` node gives way to its `on` node for the rest
// of the scene, the hint hand `hand` goes and the machine shakes (`run`, looping); `seconds`
// later every effect stops and the next step is armed, its hint `nextHint` looping.
struct MachineSwitch {
    const char* off; // the node touched
    const char* on;
    const char* hand;
    const char* run;
    double seconds;
    const char* nextHint;
    std::vector<TapAction> sounds;
};
TapStep switchOn(const MachineSwitch& machine);

// A switch pressed twice (the packing machines): the first press starts the machine's first
// stage; a while later (see pressEachTwice) `praise` is heard and the bobbing hand `hand` shows the
// second press, which hides the hand (it bobs on out of sight) and runs the second stage; a while
// after that, `praise` again and the next step armed, its hint `nextHint` looping, or, for a switch
// that has it, `afterSecondPress` in their place.
struct TwoStageSwitch {
    const char* node;
    const char* firstStage;
    const char* secondStage;
    const char* hand;
    const char* praise;
    const char* nextHint = nullptr;
    bool clicksFirst = false; // the click comes before the stage starts (heard the same)
    std::vector<TapAction> beforeFirstPraise = {};
    std::vector<TapAction> afterSecondPress = {};
};
// The two press rows of each switch of `switches` in turn: every press clicks (`click`), and
// each follow-up waits `seconds` first. No switch makes one row, which the table check reports.
std::vector<TapStep> pressEachTwice(std::span<const TwoStageSwitch> switches, const char* click,
                                    double seconds);

// A step table made of runs of rows in order: rows written out, and the rows a word makes.
std::vector<TapStep> stepTable(std::initializer_list<std::vector<TapStep>> runs);

// The lists of a drag scene with a waiting and a holding hand (the pipes, the jars): a pick-up
// that shows the holding hand in place of the waiting one; after a drop (whose own list ends in
// holdingHandGone), the waiting hand back half a second later, with the completion sound and the
// sparkle; a let-go that stops every sound, slides the item home and shows the waiting hand
// again once it is there. The drop and the waiting hand's return each leave the other hand as
// it is: an item picked up within that half second keeps its holding hand beside the waiting
// hand come back.
inline constexpr TapAction kPickUpUnderHands[] = {handsHolding()};
inline constexpr TapAction kAfterFitUnderHands[] = {delay(0.5), waitingHandBack(),
                                                    sound(kCompletionSound), sparkle()};
inline constexpr TapAction kLetGoToWaitingHand[] = {stopSounds(), slideBack(), delay(0.5),
                                                    handsWaiting()};
// The lists of a drag scene whose hint freezes while an item is held: the pick-up sounds,
// pauses the hint where it stands and hides the hand; the let-go slides the item home and
// loops its hint again, with the hand, once it is there.
inline constexpr TapAction kPickUpFreezingHint[] = {sound(kSelectionSound), pauseTimeline(),
                                                    handsHolding()};
inline constexpr TapAction kLetGoToHint[] = {slideBack(), delay(0.5), loopItsHint(),
                                             handsWaiting()};

// `table` as a scene with a waiting and a holding hand plays it: `hands` are its hint hands, and
// the lists above stand for every item's pick-up, follow-up and let-go that the table leaves
// empty.
constexpr DragTable underHands(HintHands hands, DragTable table) {
    table.hands = hands;
    table.eachPickUp = table.eachPickUp.empty() ? kPickUpUnderHands : table.eachPickUp;
    table.eachFollowUp = table.eachFollowUp.empty() ? kAfterFitUnderHands : table.eachFollowUp;
    table.eachLetGo = table.eachLetGo.empty() ? kLetGoToWaitingHand : table.eachLetGo;
    return table;
}
// `table` as a scene whose items are hinted one at a time, each by its own hint with the hand
// `hand` in it, plays it: the hint freezes while the item is held and loops again after a
// let-go (the lists above), for every item whose own lists are empty.
constexpr DragTable underFreezingHint(const char* hand, DragTable table) {
    table.hands = {.waiting = hand};
    table.eachPickUp = table.eachPickUp.empty() ? kPickUpFreezingHint : table.eachPickUp;
    table.eachLetGo = table.eachLetGo.empty() ? kLetGoToHint : table.eachLetGo;
    return table;
}
} // namespace tap

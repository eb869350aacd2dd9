#pragma once

#include "game/scenes/play/TapStepScene.h"

#include <span>
#include <vector>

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
    std::span<const TapAction> onPickUp;
    std::span<const TapAction> onDrop;
    std::span<const TapAction> followUp;
    std::span<const TapAction> onLetGo;
    const RubGauge* rub = nullptr; // for DropTest::Rubs
    bool hintPosesItem = false;    // the hint `onLetGo` loops has a track on the item's position
};

// Everything a drag scene does: its intro, its tap steps (tested after the items, on a touch
// that picked none up), its draggable items in the order a touch tests them, and what runs when
// the last of them has been dropped, at the move that drops it, whatever the order (in words
// about no item and no step of its own: it arms by number).
struct DragTable {
    std::span<const TapAction> intro;
    std::span<const TapStep> taps;
    std::span<const DragItem> items;
    std::span<const TapAction> allDropped;
};

// A gameplay scene that is a table of draggable items beside its tap steps, in the same words.
// A touch that picks an item up answers true (what TouchClaim::PickUpOnly claims); one touch
// holds one item at a time.
class DragItemScene : public TapStepScene {
public:
    // The asset requirements of a drag scene, as TapStepScene::assetsOf gives them for its tap
    // steps, with the items' own: each item a sprite, its target, the nodes of its rub gauge,
    // the hidden twin a drop shows, and every node and animation that an item's lists or the
    // finale name.
    static std::vector<engine::AssetRequirement>
    assetsOf(const GamePlaySetup& setup, const DragTable& table,
             std::vector<engine::AssetRequirement> extras);

protected:
    // The table must outlive the scene (the scene classes keep theirs in static storage).
    DragItemScene(const GamePlaySetup& setup, const DragTable& table);

    bool touchSteps(engine::Vec2 location) final;
    void touchMovedSteps(engine::Vec2 location) final;
    void touchEndedSteps(engine::Vec2 location) final;
    void performOnItem(const TapAction& action, size_t item) final;

private:
    struct ItemState {
        bool armed = false;
        bool held = false;
        bool dropped = false;
    };

    // What an item needs of `editorFile` beyond the names its lists use.
    static void requireItem(const DragItem& item, const char* editorFile,
                            std::vector<engine::AssetRequirement>& out);
    [[nodiscard]] bool pickUp(engine::Vec2 location);
    // Whether this move drops the held item `index`; for a rubbed item, a move over its target
    // is a stroke, counted here.
    [[nodiscard]] bool meetsTarget(size_t index, engine::Vec2 location);
    // One stroke of a rub; answers whether it finished the rub.
    [[nodiscard]] bool stroke(const RubGauge& gauge);
    void drop(size_t index);
    void letGo(size_t index);
    [[nodiscard]] bool allDropped() const;
    [[nodiscard]] engine::Node* itemNode(size_t index) const;

    DragTable m_table;
    std::vector<ItemState> m_items; // one per item, all false at creation
};

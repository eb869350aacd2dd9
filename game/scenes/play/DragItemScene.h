#pragma once

#include "game/scenes/play/ActionTableScene.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// A gameplay scene that is a table of draggable items beside its tap steps, in the same words
// (the drag table of TableWords.h). A touch that picks an item up answers true (what
// TouchClaim::PickUpOnly claims); one touch holds one item at a time.
class DragItemScene : public ActionTableScene {
public:
    // The asset requirements of a drag scene, as ActionTableScene::assetsOf gives them for its
    // tap steps, with the items' own: each item a sprite, its target, its hint, the nodes of its
    // rub gauge, the hidden twin a drop shows, the hint hands, and every node and animation that
    // an item's lists or the finale name.
    static std::vector<engine::AssetRequirement>
    assetsOf(const GamePlaySetup& setup, const DragTable& table,
             std::vector<engine::AssetRequirement> extras);

protected:
    // The table must outlive the scene (the scene classes keep theirs in static storage).
    DragItemScene(const GamePlaySetup& setup, const DragTable& table);

    bool touchSteps(engine::Vec2 location) final;
    void touchMovedSteps(engine::Vec2 location) final;
    void touchEndedSteps(engine::Vec2 location) final;
    void performDragWord(const TapAction& action, Owner owner) final;
    [[nodiscard]] std::vector<std::string> tableProblems(const std::string& scene) const final;

private:
    struct ItemState {
        bool armed = false;
        bool held = false;
        bool dropped = false;
    };

    // What an item needs of `editorFile` beyond the names its lists use.
    static void requireItem(const DragItem& item, const DragTable& table, const char* editorFile,
                            std::vector<engine::AssetRequirement>& out);
    [[nodiscard]] bool pickUp(engine::Vec2 location);
    // Whether this move drops the held item `index`; for a rubbed item, a move over its target
    // is a stroke, counted here.
    [[nodiscard]] bool meetsTarget(size_t index, engine::Vec2 location);
    // One stroke of a rub; answers whether it finished the rub.
    [[nodiscard]] bool stroke(const RubGauge& gauge);
    void drop(size_t index);
    void letGo(size_t index);
    void armItem(const char* name);
    // Each hand shown (true), hidden (false) or left as it is (nullopt).
    void showHands(std::optional<bool> waiting, std::optional<bool> holding);
    void performOnItem(const TapAction& action, size_t item);
    [[nodiscard]] bool allDropped() const;
    [[nodiscard]] engine::Node* itemNode(size_t index) const;

    DragTable m_table;
    std::vector<ItemState> m_items; // one per item, all false at creation
};

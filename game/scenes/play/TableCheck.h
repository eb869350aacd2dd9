#pragma once

#include "game/scenes/play/TableWords.h"

#include <span>
#include <string>
#include <vector>

// What a scene's tables can get wrong that the compiler cannot see: a step or an item armed by
// a name no row bears (or two rows bear), armNext on the last step, disarm outside a step's
// lists, a word about "the item" outside an item's lists, hands or hints the table does not
// have, an item without a drop target, a rub without its gauge. Each mistake is one line that
// names the scene and the row: `scene table of GamePlaySceneEight, step 3 ("jar") follow-up:
// ...`. The scenes check their tables when they are built, in every build.
class TableCheck {
public:
    // A tap station's tables.
    static std::vector<std::string> problemsOf(const std::string& scene,
                                               std::span<const TapAction> intro,
                                               std::span<const TapStep> steps);
    // A drag scene's table.
    static std::vector<std::string> problemsOf(const std::string& scene, const DragTable& table);
    // Whether the word acts on the node, animation or sound its `name` gives.
    static bool needsName(TapAction::Kind kind);

private:
    // Whose list is read: what disarm, armNext and the words about the item refer to.
    struct Row {
        enum class Of { Intro, Step, Item, Finale } of;
        size_t index = 0;
        const char* list = ""; // "on hit", "follow-up", ...
    };

    TableCheck(std::string scene, std::span<const TapStep> steps, const DragTable* drag);
    void checkList(std::span<const TapAction> actions, const Row& row);
    void checkAction(const TapAction& action, const Row& row);
    void checkStepNamed(const char* name, const Row& row);
    void checkItemNamed(const char* name, const Row& row);
    void checkItem(size_t index);
    void checkSteps();
    void report(const Row& row, const std::string& what);
    [[nodiscard]] std::string rowName(const Row& row) const;

    std::string m_scene;
    std::span<const TapStep> m_steps;
    const DragTable* m_drag; // null for a tap station
    std::vector<std::string> m_problems;
};

/*
 * Reads a scene's tables without running them and returns one line of text for each mistake, so an
 * empty result means none was found. Both problemsOf overloads build a short-lived checker that
 * borrows the tables, which must stay alive during the call. Each list is walked together with a
 * Row that says whose it is, since a word can be right in a step and wrong in an item. A drag
 * table's tap steps go through the same checks as a tap station's.
 */
#include "game/scenes/play/TableCheck.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {
using Kind = TapAction::Kind;

// A null on either side matches nothing, not even another null, so a word without a name cannot
// pair up with a row without one.
bool same(const char* a, const char* b) {
    return a && b && std::strcmp(a, b) == 0;
}

// What arm() calls a step.
const char* nameOf(const TapStep& step) {
    return step.name ? step.name : step.node;
}

// Whether a word that makes rows left this row for want of anything to make them from.
bool isMisuseNote(const TapStep& step) {
    // Such a row may have no node; checkAction reports its note, and complaining of the node as
    // well would give two lines for one mistake.
    return std::any_of(step.onHit.begin(), step.onHit.end(),
                       [](const TapAction& action) { return action.kind == Kind::Misused; });
}

bool isAboutTheItem(Kind kind) {
    return kind == Kind::SlideBack || kind == Kind::MoveItem || kind == Kind::PlaceItem ||
           kind == Kind::HideItem || kind == Kind::ShowTwin || kind == Kind::LoopItsHint;
}

} // namespace

bool TableCheck::needsName(Kind kind) {
    return TapAction::namedBy(kind) != TapAction::Named::Nothing;
}

TableCheck::TableCheck(std::string scene, std::span<const TapStep> steps, const DragTable* drag)
    : m_scene(std::move(scene)), m_steps(steps), m_drag(drag) {}

std::vector<std::string> TableCheck::problemsOf(const std::string& scene,
                                                std::span<const TapAction> intro,
                                                std::span<const TapStep> steps) {
    TableCheck check(scene, steps, nullptr);
    check.checkList(intro, {.of = Row::Of::Intro, .list = "intro"});
    check.checkSteps();
    return std::move(check.m_problems);
}

std::vector<std::string> TableCheck::problemsOf(const std::string& scene, const DragTable& table) {
    TableCheck check(scene, table.taps, &table);
    check.checkList(table.intro, {.of = Row::Of::Intro, .list = "intro"});
    check.checkSteps();
    for (size_t i = 0; i < table.items.size(); ++i) {
        check.checkItem(i);
    }
    check.checkList(table.allDropped, {.of = Row::Of::Finale, .list = "all dropped"});
    return std::move(check.m_problems);
}

void TableCheck::checkSteps() {
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const TapStep& step = m_steps[i];
        if ((!step.node || !*step.node) && !isMisuseNote(step)) {
            report({.of = Row::Of::Step, .index = i, .list = "node"}, "no node to touch");
        }
        checkList(step.onHit, {.of = Row::Of::Step, .index = i, .list = "on hit"});
        checkList(step.followUp, {.of = Row::Of::Step, .index = i, .list = "follow-up"});
    }
}

void TableCheck::checkItem(size_t index) {
    const DragItem& item = m_drag->items[index];
    const auto row = [index](const char* list) {
        return Row{.of = Row::Of::Item, .index = index, .list = list};
    };
    if (!item.target || !*item.target) {
        report(row("target"), "no drop target");
    }
    if (item.test == DropTest::Rubs &&
        (!item.rub || item.rub->nodes.empty() || item.rub->strokesPerSound <= 0)) {
        report(row("rub"), "a rubbed item needs a gauge with nodes and a stroke count");
    }
    // Fallbacks are resolved here, so a mistake in a shared list is reported once for each item
    // that uses it: three items without a pick-up of their own give three lines. The drop list has
    // no fallback.
    checkList(m_drag->pickUpOf(item), row("pick-up"));
    checkList(item.onDrop, row("drop"));
    checkList(m_drag->followUpOf(item), row("follow-up"));
    checkList(m_drag->letGoOf(item), row("let-go"));
}

void TableCheck::checkList(std::span<const TapAction> actions, const Row& row) {
    for (const TapAction& action : actions) {
        checkAction(action, row);
    }
}

void TableCheck::checkAction(const TapAction& action, const Row& row) {
    if (needsName(action.kind) && (!action.name || !*action.name)) {
        report(row, "a word without the name it acts on");
    }
    if (isAboutTheItem(action.kind) && row.of != Row::Of::Item) {
        report(row, "a word about the item outside an item's lists");
        // Stopping here keeps LoopItsHint below from indexing the items with a step's index, or
        // through a null m_drag.
        return;
    }
    switch (action.kind) {
    case Kind::ArmNext:
        // The intro arms the first step, so one must exist; a step needs a row after its own. With
        // three steps, index 1 passes (2 >= 3 is false) and index 2 is reported (3 >= 3). In an
        // item's list or the finale the word is reported whatever the table holds.
        if (row.of == Row::Of::Intro ? m_steps.empty()
                                     : row.of != Row::Of::Step || row.index + 1 >= m_steps.size()) {
            report(row, "armNext() has no step after it");
        }
        break;
    case Kind::Arm:
        checkStepNamed(action.name, row);
        break;
    case Kind::Disarm:
        if (row.of != Row::Of::Step) {
            report(row, "disarm() outside a step's lists");
        }
        break;
    case Kind::ArmItem:
        checkItemNamed(action.name, row);
        break;
    case Kind::HandsHolding:
    case Kind::HandsWaiting:
    case Kind::HandsGone:
    case Kind::HoldingGone:
    case Kind::WaitingBack:
        // All five words require a waiting hand, while a missing holding hand is accepted, as a
        // table may have the waiting one alone.
        if (!m_drag || !m_drag->hands.waiting) {
            report(row, "a word about the hint hands in a table without them");
        }
        break;
    case Kind::FadeEachTo:
        if (action.nodes.empty()) {
            report(row, "fadeEachTo() with no node");
        }
        break;
    case Kind::Misused:
        report(row, action.name ? action.name : "a word misused");
        break;
    case Kind::LoopItsHint:
        // m_drag can't be null here: item rows come from checkItem, which only the drag overload
        // of problemsOf calls.
        if (!m_drag->items[row.index].hint) {
            report(row, "loopItsHint() for an item without a hint");
        }
        break;
    default:
        break;
    }
}

void TableCheck::checkStepNamed(const char* name, const Row& row) {
    // Counting instead of stopping at the first match catches ambiguous names too: the two rows of
    // a switch pressed twice share a node and have no name, so arming that node "names 2 steps".
    const auto bearers = std::count_if(m_steps.begin(), m_steps.end(), [name](const TapStep& step) {
        return same(nameOf(step), name);
    });
    if (bearers != 1) {
        report(row, "arm(\"" + std::string(name ? name : "") + "\") names " +
                        (bearers == 0 ? "no step" : std::to_string(bearers) + " steps") +
                        " of the table");
    }
}

void TableCheck::checkItemNamed(const char* name, const Row& row) {
    // A tap station has no items, so the empty span makes any armItem() there name no item.
    const std::span<const DragItem> items = m_drag ? m_drag->items : std::span<const DragItem>{};
    const auto bearers = std::count_if(
        items.begin(), items.end(), [name](const DragItem& item) { return same(item.node, name); });
    if (bearers != 1) {
        report(row, "armItem(\"" + std::string(name ? name : "") + "\") names " +
                        (bearers == 0 ? "no item" : std::to_string(bearers) + " items") +
                        " of the table");
    }
}

std::string TableCheck::rowName(const Row& row) const {
    const std::string place = std::to_string(row.index + 1);
    switch (row.of) {
    case Row::Of::Intro:
        return "intro";
    case Row::Of::Step:
        // A null node is written as an empty string, since appending a null pointer to a
        // std::string is undefined.
        return "step " + place + " (\"" + (m_steps[row.index].node ? m_steps[row.index].node : "") +
               "\") " + row.list;
    case Row::Of::Item:
        return "item " + place + " (\"" +
               (m_drag->items[row.index].node ? m_drag->items[row.index].node : "") + "\") " +
               row.list;
    case Row::Of::Finale:
        return "all dropped";
    }
    return row.list;
}

void TableCheck::report(const Row& row, const std::string& what) {
    m_problems.push_back("scene table of " + m_scene + ", " + rowName(row) + ": " + what);
}

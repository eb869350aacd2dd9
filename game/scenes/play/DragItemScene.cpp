/*
 * Adds draggable items to the table walker: an armed item is picked up by a touch, follows the
 * finger, and is either dropped when it meets its target or let go when the touch ends. Each of
 * these moments changes the item's entry in m_items and starts the table's lists for it through
 * run(), whose drag words come back through performDragWord(). The entries and the table's items
 * share one index. A touch that picks up nothing goes on to the tap steps.
 */
#include "game/scenes/play/DragItemScene.h"

#include "engine/actions/MoveTo.h"
#include "game/scenes/play/TableCheck.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

using engine::AssetRequirement;
using engine::Vec2;

namespace {
// Every let-go, and every slideBack, takes the item to its rest point in this time.
constexpr double kSlideSeconds = 0.5;
} // namespace

std::vector<AssetRequirement> DragItemScene::assetsOf(const GamePlaySetup& setup,
                                                      const DragTable& table,
                                                      std::vector<AssetRequirement> extras) {
    // The lists are grouped by the moment that starts them, as the bounds on animation lengths
    // need: a drop and its follow-up begin together, while pick-up, let-go and the last drop each
    // begin a time of their own.
    std::vector<std::vector<std::span<const TapAction>>> runs = {{table.allDropped}};
    for (const DragItem& item : table.items) {
        requireItem(item, table, setup.editorFile, extras);
        runs.insert(
            runs.end(),
            {{table.pickUpOf(item)}, {item.onDrop, table.followUpOf(item)}, {table.letGoOf(item)}});
    }
    for (const char* hand : {table.hands.waiting, table.hands.holding}) {
        // A hand already among the extras, perhaps with a stricter demand such as being hidden, is
        // not added again. The null test comes first because a table may lack a hand and a string
        // must not be compared with null.
        const bool declared =
            std::any_of(extras.begin(), extras.end(), [hand](const AssetRequirement& known) {
                return hand && known.node == hand;
            });
        if (hand && !declared) {
            extras.push_back(AssetRequirement::nodeExists(setup.editorFile, hand));
        }
    }
    return ActionTableScene::assetsOf(setup, table.intro, table.taps, runs, std::move(extras));
}

void DragItemScene::requireItem(const DragItem& item, const DragTable& table,
                                const char* editorFile, std::vector<AssetRequirement>& out) {
    out.push_back(AssetRequirement::nodeExists(editorFile, item.node, engine::CsbNodeType::Sprite));
    // Items often share their target, and their hint.
    if (std::none_of(out.begin(), out.end(),
                     [&](const AssetRequirement& known) { return known.node == item.target; })) {
        out.push_back(AssetRequirement::nodeExists(editorFile, item.target));
    }
    if (item.hint && std::none_of(out.begin(), out.end(), [&](const AssetRequirement& known) {
            return known.animation == item.hint;
        })) {
        out.push_back(AssetRequirement::animationExists(editorFile, item.hint));
    }
    for (const auto list : {item.onDrop, table.followUpOf(item)}) {
        for (const TapAction& action : list) {
            if (action.kind == TapAction::Kind::ShowTwin) {
                // The twin is a child with the item's own name under the node the action names:
                // for action "box" and item "cup" the path is "box/cup". It has to start hidden,
                // or showing it would change nothing.
                out.push_back(AssetRequirement::nodeHidden(editorFile, std::string(action.name) +
                                                                           "/" + item.node));
            }
        }
    }
    if (item.rub) {
        for (const char* gauge : item.rub->nodes) {
            out.push_back(
                AssetRequirement::nodeExists(editorFile, gauge, engine::CsbNodeType::Sprite));
        }
    }
}

DragItemScene::DragItemScene(const GamePlaySetup& setup, const DragTable& table)
    : ActionTableScene(setup, table.intro, table.taps), m_table(table),
      m_items(table.items.size()) {}

std::vector<std::string> DragItemScene::tableProblems(const std::string& scene) const {
    // Replaces the base check, so that init() reports on the whole drag table and not just on its
    // intro and taps.
    return TableCheck::problemsOf(scene, m_table);
}

bool DragItemScene::touchSteps(Vec2 location) {
    // A touch that catches an item is claimed and never reaches the tap steps, even where a step's
    // node lies under the item.
    if (pickUp(location)) {
        return true;
    }
    ActionTableScene::touchSteps(location);
    return false;
}

bool DragItemScene::pickUp(Vec2 location) {
    // Table order decides between overlapping items, and one touch takes one item. The item stays
    // armed while held, so after a let-go it can be caught again.
    for (size_t i = 0; i < m_items.size(); ++i) {
        engine::Node* item = itemNode(i);
        if (!m_items[i].armed || !item->getBoundingBox().containsPoint(location)) {
            continue;
        }
        m_items[i].held = true;
        // Caught while it still slides back, the item is the finger's from now on: left to
        // run, the slide would pull it away from the finger, and out of its place after a drop.
        item->stopAllActions();
        run(m_table.pickUpOf(m_table.items[i]), {.of = Owner::Of::Item, .index = i});
        return true;
    }
    return false;
}

void DragItemScene::touchMovedSteps(Vec2 location) {
    bool droppedOne = false;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (!m_items[i].held) {
            continue;
        }
        // The item is moved before the test, because two of the drop tests use its bounding box at
        // the new place.
        itemNode(i)->setPosition(location);
        if (meetsTarget(i, location)) {
            drop(i);
            droppedOne = true;
        }
    }
    // Asked only on a move that dropped something; otherwise every later move would start the
    // closing list again.
    if (droppedOne && allDropped()) {
        run(m_table.allDropped, {.of = Owner::Of::Scene});
    }
}

bool DragItemScene::meetsTarget(size_t index, Vec2 location) {
    const DragItem& item = m_table.items[index];
    const engine::Rect target = node(item.target)->getBoundingBox();
    switch (item.test) {
    case DropTest::FingerInside:
        // Only the finger counts here: an item that already covers part of the target is not
        // dropped until the finger itself is inside.
        return target.containsPoint(location);
    case DropTest::Overlaps:
        return itemNode(index)->getBoundingBox().intersectsRect(target);
    case DropTest::Rubs:
        // A rub without its gauge (which the table check reports) is never done.
        assert(item.rub && "a rubbed item needs its gauge");
        // The overlap has to be tested first: stroke() counts, plays a sound and changes
        // opacities, which must not happen away from the target.
        return item.rub && itemNode(index)->getBoundingBox().intersectsRect(target) &&
               stroke(*item.rub);
    }
    return false;
}

bool DragItemScene::stroke(const RubGauge& gauge) {
    ++m_counter;
    // With 4 strokes per sound, the sound plays whenever the counter reaches 4, 8, 12 and so on.
    // The divisor must not be zero.
    if (m_counter % gauge.strokesPerSound == 0) {
        playEffect(gauge.strokeSound, false);
    }
    // The first node alone is read to decide, so the gauge needs at least one. It is read before
    // this stroke's change: from 255 with a step of -5 and doneAt 0, stroke 51 brings it to 0 and
    // stroke 52 reports the rub as done.
    const int reading = node(gauge.nodes.front())->getOpacity();
    if (gauge.step > 0 ? reading >= gauge.doneAt : reading <= gauge.doneAt) {
        return true;
    }
    // Each node from its own opacity; one already at the end of the scale stays there instead
    // of wrapping round.
    for (const char* name : gauge.nodes) {
        engine::Node* each = node(name);
        each->setOpacity(static_cast<uint8_t>(std::clamp(each->getOpacity() + gauge.step, 0, 255)));
    }
    return false;
}

void DragItemScene::drop(size_t index) {
    // Set before the lists run, so that an armItem among their immediate actions is not
    // overwritten, and so that let-go actions still waiting find the item dropped.
    m_items[index] = {.armed = false, .held = false, .dropped = true};
    run(m_table.items[index].onDrop, {.of = Owner::Of::Item, .index = index});
    run(m_table.followUpOf(m_table.items[index]), {.of = Owner::Of::Item, .index = index});
}

bool DragItemScene::allDropped() const {
    return std::all_of(m_items.begin(), m_items.end(),
                       [](const ItemState& item) { return item.dropped; });
}

void DragItemScene::touchEndedSteps(Vec2) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        // An item dropped during the move is no longer held, so the end of that touch does not
        // send it back.
        if (m_items[i].held) {
            letGo(i);
        }
    }
}

void DragItemScene::letGo(size_t index) {
    m_items[index].held = false;
    run(m_table.letGoOf(m_table.items[index]), {.of = Owner::Of::Item, .index = index},
        [this, index] {
            const ItemState& item = m_items[index];
            // Delayed let-go actions lapse once the item is dropped, or while it is held again if
            // its hint poses it. With slideBack, delay 0.5, loopItsHint, an item caught after 0.3
            // s would otherwise be moved by the hint while under the finger.
            return !item.dropped && !(item.held && m_table.items[index].hintPosesItem);
        });
}

void DragItemScene::performDragWord(const TapAction& action, Owner owner) {
    using Kind = TapAction::Kind;
    switch (action.kind) {
    // The words up to the default need no item, so lists of the intro or of a step may use them
    // too; the rest act on the item that owns the list.
    case Kind::ArmItem:
        armItem(action.name);
        return;
    case Kind::HandsHolding:
        showHands(false, true);
        return;
    case Kind::HandsWaiting:
        showHands(true, false);
        return;
    case Kind::HandsGone:
        showHands(false, false);
        return;
    case Kind::HoldingGone:
        showHands(std::nullopt, false);
        // An empty value leaves that hand as it is, so only the holding hand changes.
        return;
    case Kind::WaitingBack:
        showHands(true, std::nullopt);
        return;
    default:
        break;
    }
    assert(owner.of == Owner::Of::Item && owner.index < m_items.size() &&
           "a word about the item outside an item's lists");
    if (owner.of == Owner::Of::Item && owner.index < m_items.size()) {
        performOnItem(action, owner.index);
    }
}

// An item a checked table never names wrongly; should one slip through, it arms nothing.
void DragItemScene::armItem(const char* name) {
    const auto it =
        std::find_if(m_table.items.begin(), m_table.items.end(), [name](const DragItem& item) {
            return name && std::strcmp(item.node, name) == 0;
        });
    assert(it != m_table.items.end() && "a table arms an item it does not have");
    if (it != m_table.items.end()) {
        // Sets this flag alone: an item that was dropped before still counts as dropped.
        m_items[static_cast<size_t>(it - m_table.items.begin())].armed = true;
    }
}

// A table without a holding hand has only its waiting hand to show or hide.
void DragItemScene::showHands(std::optional<bool> waiting, std::optional<bool> holding) {
    assert(m_table.hands.waiting && "a word about the hint hands in a table without them");
    if (m_table.hands.waiting && waiting) {
        node(m_table.hands.waiting)->setVisible(*waiting);
    }
    if (m_table.hands.holding && holding) {
        node(m_table.hands.holding)->setVisible(*holding);
    }
}

void DragItemScene::performOnItem(const TapAction& action, size_t item) {
    using Kind = TapAction::Kind;
    engine::Node* target = itemNode(item);
    switch (action.kind) {
    case Kind::SlideBack:
        // Runs as an action on the item itself, which is how pickUp() can stop it half way.
        target->runAction(engine::MoveTo::create(kSlideSeconds, m_table.items[item].rest));
        break;
    case Kind::MoveItem:
        // Here a and b are the point to reach and c the seconds it takes.
        target->runAction(engine::MoveTo::create(
            action.c, Vec2(static_cast<float>(action.a), static_cast<float>(action.b))));
        break;
    case Kind::PlaceItem:
        target->setPosition(static_cast<float>(action.a), static_cast<float>(action.b));
        break;
    case Kind::HideItem:
        target->setVisible(false);
        break;
    case Kind::ShowTwin:
        node(action.name, m_table.items[item].node)->setVisible(true);
        break;
    case Kind::LoopItsHint:
        assert(m_table.items[item].hint && "the hint of an item without one");
        if (m_table.items[item].hint) {
            play(m_table.items[item].hint, true);
        }
        break;
    default: // the words about steps, sounds and the timeline are ActionTableScene's
        break;
    }
}

engine::Node* DragItemScene::itemNode(size_t index) const {
    return node(m_table.items[index].node);
}

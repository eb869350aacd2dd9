/*
 * Plays a gameplay scene from tables: an intro list and touch steps, held as spans. Both the intro
 * and a hit step hand their lists to run, which performs what stands before the first delay at
 * once and queues the rest; perform then carries out single actions. The armed flags tie these
 * together: touchSteps reads them, Arm and Disarm write them, and since they start false, no step
 * reacts until some list has armed it. assetsOf walks the same tables to say which nodes and
 * animations the editor file must hold.
 */
#include "game/scenes/play/TapStepScene.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"

#include <cassert>
#include <cstdint>
#include <utility>

namespace {
using engine::AssetRequirement;

// The node an action works on, or null.
const char* nodeOf(const TapAction& action) {
    using Kind = TapAction::Kind;
    // ShowTwin's name is the parent node; the child it shows is named after the item, which the
    // action does not carry, so only the parent can be required. A new kind that works on a node
    // has to be listed here, or its name goes unchecked.
    switch (action.kind) {
    case Kind::Show:
    case Kind::Hide:
    case Kind::FadeTo:
    case Kind::Shake:
    case Kind::StopNode:
    case Kind::ShowTwin:
        return action.name;
    default:
        return nullptr;
    }
}

// The animation an action plays, or null.
const char* animationOf(const TapAction& action) {
    const bool plays =
        action.kind == TapAction::Kind::Play || action.kind == TapAction::Kind::PlayLoop;
    return plays ? action.name : nullptr;
}

// Every action of the tables, intro first, the steps' next, then the other lists.
template <class Visit>
void forEachAction(std::span<const TapAction> intro, std::span<const TapStep> steps,
                   std::span<const std::span<const TapAction>> moreLists, Visit visit) {
    for (const TapAction& action : intro) {
        visit(action);
    }
    for (const TapStep& step : steps) {
        // Pointers to the two lists, so that the loop copies neither vector.
        for (const auto* list : {&step.onHit, &step.followUp}) {
            for (const TapAction& action : *list) {
                visit(action);
            }
        }
    }
    for (const std::span<const TapAction> list : moreLists) {
        for (const TapAction& action : list) {
            visit(action);
        }
    }
}

// Whether the requirement is about the node (or the animation) of that name.
bool names(const AssetRequirement& requirement, const std::string& name, bool animation) {
    if (animation) {
        return requirement.kind == AssetRequirement::Kind::AnimationExists &&
               requirement.animation == name;
    }
    return requirement.kind != AssetRequirement::Kind::AnimationExists && requirement.node == name;
}
} // namespace

// Keeps views of the tables and copies no action. The flags get their size here, once, so a step
// index stays good for the scene's whole life.
TapStepScene::TapStepScene(const GamePlaySetup& setup, std::span<const TapAction> intro,
                           std::span<const TapStep> steps)
    : GamePlayScene(setup), m_intro(intro), m_steps(steps), m_armed(steps.size(), false) {}

std::vector<AssetRequirement> TapStepScene::assetsOf(const GamePlaySetup& setup,
                                                     std::span<const TapAction> intro,
                                                     std::span<const TapStep> steps,
                                                     std::vector<AssetRequirement> extras) {
    return assetsOf(setup, intro, steps, {}, std::move(extras));
}

std::vector<AssetRequirement> TapStepScene::assetsOf(
    const GamePlaySetup& setup, std::span<const TapAction> intro, std::span<const TapStep> steps,
    std::span<const std::span<const TapAction>> moreLists, std::vector<AssetRequirement> extras) {
    // Skeleton and extras go in first, because require compares with what `out` already holds: a
    // name they cover is not added again, and a node that five actions use is added once.
    std::vector<AssetRequirement> out = GamePlayScene::skeletonAssetsOf(setup);
    out.insert(out.end(), extras.begin(), extras.end());
    const auto require = [&](const char* name, bool animation) {
        for (const AssetRequirement& known : out) {
            // The same name in another file is another node, so only requirements on this setup's
            // file count as known.
            if (known.file == setup.editorFile && names(known, name, animation)) {
                return;
            }
        }
        out.push_back(animation ? AssetRequirement::animationExists(setup.editorFile, name)
                                : AssetRequirement::nodeExists(setup.editorFile, name));
    };
    // forEachAction visits actions only, so the nodes that the steps are touched on are required
    // here.
    for (const TapStep& step : steps) {
        require(step.node, false);
    }
    forEachAction(intro, steps, moreLists, [&](const TapAction& action) {
        if (const char* node = nodeOf(action)) {
            require(node, false);
        }
        if (const char* animation = animationOf(action)) {
            require(animation, true);
        }
    });
    return out;
}

void TapStepScene::playIntro() {
    // The intro belongs to no step; with owner 0, a disarm() in it would clear the first step's
    // flag, so it has no place there.
    run(m_intro, 0);
}

bool TapStepScene::touchSteps(engine::Vec2 location) {
    for (size_t i = 0; i < m_steps.size(); ++i) {
        const TapStep& step = m_steps[i];
        // The flag is tested first, so the node of an unarmed step is not looked up. It is read
        // live: a list that arms a later step before its first delay has that step tested in this
        // same touch, so an arm belongs behind a delay where one touch must not pass two steps.
        if (m_armed[i] && node(step.node)->getBoundingBox().containsPoint(location)) {
            // Two separate runs, so delays in followUp count from the touch and not from the end
            // of onHit. With onHit {delay(2), cheer()} and followUp {delay(1), arm(3)}, step 3 is
            // armed a second before the cheer.
            run(step.onHit, i);
            run(step.followUp, i);
        }
    }
    return false;
}

// Splits the list at its delays. {sound, delay(2), stopSounds, cheer, delay(1), arm(2)} plays the
// sound now and queues four actions: a wait of 2 s, one call for stopSounds and cheer, a wait of 1
// s, one call for arm(2).
void TapStepScene::run(std::span<const TapAction> actions, size_t owner,
                       const std::function<bool()>& stillDue) {
    auto next = actions.begin();
    for (; next != actions.end() && next->kind != TapAction::Kind::Delay; ++next) {
        perform(*next, owner);
    }
    if (next == actions.end()) {
        return;
    }
    std::vector<engine::Action*> sequence;
    while (next != actions.end()) {
        if (next->kind == TapAction::Kind::Delay) {
            sequence.push_back(engine::DelayTime::create(next->a));
            ++next;
            continue;
        }
        const auto group = next;
        while (next != actions.end() && next->kind != TapAction::Kind::Delay) {
            ++next;
        }
        // A view into the caller's list, read only when the call-back fires, so the list has to
        // live until then; owner and stillDue are copied into the call-back.
        const std::span<const TapAction> calls(group, next);
        sequence.push_back(engine::CallFunc::create([this, calls, owner, stillDue] {
            // Asked anew in each call-back, so a sequence can fall idle midway while its waits
            // still run out.
            if (stillDue && !stillDue()) {
                return;
            }
            for (const TapAction& action : calls) {
                perform(action, owner);
            }
        }));
    }
    runSteps(sequence);
}

void TapStepScene::perform(const TapAction& action, size_t owner) {
    using Kind = TapAction::Kind;
    switch (action.kind) {
    case Kind::Sound:
        playEffect(action.name, false);
        break;
    case Kind::SoundLoop:
        playEffect(action.name, true);
        break;
    case Kind::StopSounds:
        stopAllEffect();
        break;
    case Kind::Play:
        play(action.name, false);
        break;
    case Kind::PlayLoop:
        play(action.name, true);
        break;
    case Kind::HoldFrame:
        timeline().gotoFrameAndPause(static_cast<int>(action.a));
        break;
    case Kind::Arm: {
        // The tables count from 1, so arm(1) sets flag 0. An arm(0) would wrap round to the
        // largest size_t, which the assert's upper bound catches as well.
        const auto index = static_cast<size_t>(action.a) - 1;
        assert(index < m_armed.size() && "a step table arms a step it does not have");
        m_armed[index] = true;
        break;
    }
    case Kind::Disarm:
        assert(owner < m_armed.size() && "disarm outside a step's lists");
        m_armed[owner] = false;
        break;
    case Kind::Show:
        node(action.name)->setVisible(true);
        break;
    case Kind::Hide:
        node(action.name)->setVisible(false);
        break;
    case Kind::FadeTo:
        // The action holds the opacity in `a` and the seconds in `b`, while FadeTo takes the
        // duration first. The cast needs an opacity from 0 to 255.
        node(action.name)
            ->runAction(engine::FadeTo::create(action.b, static_cast<uint8_t>(action.a)));
        break;
    case Kind::Shake:
        shakeNode(node(action.name), static_cast<float>(action.a), static_cast<float>(action.b),
                  static_cast<float>(action.c));
        break;
    case Kind::Delay: // only ever reached as a wait of a sequence (see run)
        break;
    case Kind::Cheer:
        GamePlayScene::cheer();
        break;
    case Kind::Complete:
        completionStep();
        break;
    case Kind::StopNode:
        node(action.name)->stopAllActions();
        break;
    case Kind::Pause:
        timeline().pause();
        break;
    case Kind::Sparkle:
        restartSuccessSparkle();
        break;
    case Kind::ResetCount:
        m_counter = 0;
        break;
    // For these words `owner` is the index of an item, not of a step, and an override of
    // performOnItem gives them their effect.
    case Kind::ArmItem:
    case Kind::SlideBack:
    case Kind::MoveItem:
    case Kind::PlaceItem:
    case Kind::HideItem:
    case Kind::ShowTwin:
        performOnItem(action, owner);
        break;
    }
}

void TapStepScene::performOnItem(const TapAction&, size_t) {
    assert(false && "a step table uses a word about draggable items in a scene that has none");
}

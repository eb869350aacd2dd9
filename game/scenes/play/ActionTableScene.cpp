/*
 * Walks a scene's tables of actions and derives from the same tables what the editor file must
 * contain. At run time the intro and the touch handler pass lists to run(), which performs the
 * leading actions at once and queues the rest; perform() turns one action into one call on the
 * scene. Steps are linked only through the m_armed flags: actions set and clear them, and
 * touchSteps() reads them. Alongside this, assetsOf() goes through the same lists without a scene,
 * gathering names and working out how long an animation may last before something interrupts it.
 */
#include "game/scenes/play/ActionTableScene.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/content/CsbDocument.h"
#include "engine/core/Log.h"
#include "game/scenes/play/TableCheck.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace {
using engine::AssetRequirement;
using Kind = TapAction::Kind;

// The node an action works on, or null.
const char* nodeOf(const TapAction& action) {
    return TapAction::namedBy(action.kind) == TapAction::Named::Node ? action.name : nullptr;
}

// The animation an action plays, or null.
const char* animationOf(const TapAction& action) {
    return TapAction::namedBy(action.kind) == TapAction::Named::Animation ? action.name : nullptr;
}

// What ends the time an animation played once may take: the timeline given to something else,
// or a moment after which the player may start something else.
bool endsAnAnimation(Kind kind) {
    switch (kind) {
    case Kind::Play:
    case Kind::PlayLoop:
    case Kind::LoopItsHint:
    case Kind::HoldFrame:
    case Kind::Pause:
    case Kind::ArmNext:
    case Kind::Arm:
    case Kind::ArmItem:
    case Kind::Cheer:
    case Kind::Complete:
        return true;
    default:
        return false;
    }
}

// The lists that run from one moment (an intro; a step's touch and its follow-up), each
// counting its delays from that moment.
using Run = std::vector<std::span<const TapAction>>;

// For every animation a run plays, the longest it may take, in timeline frames: the time from
// its start to the first later action that ends it; an animation that nothing later ends has
// no bound.
void boundAnimations(const Run& run, std::map<std::string, int>& bounds) {
    struct Timed {
        double at;
        const TapAction* action;
    };
    std::vector<Timed> timed;
    for (const std::span<const TapAction> list : run) {
        // The clock restarts for each list because run() starts the lists of a run at the same
        // moment. A list of delay 1, play, delay 2, armNext puts the play at 1 and the armNext at
        // 3, which leaves the animation 2 s.
        double at = 0;
        for (const TapAction& action : list) {
            if (action.kind == Kind::Delay) {
                at += action.a;
            } else {
                timed.push_back({at, &action});
            }
        }
    }
    for (const Timed& start : timed) {
        const char* animation = animationOf(*start.action);
        if (!animation) {
            continue;
        }
        double seconds = std::numeric_limits<double>::infinity();
        for (const Timed& later : timed) {
            // Only a strictly later moment counts: an action at the same time would give a bound
            // of zero, and the starting action itself is in this list too.
            if (later.at > start.at && endsAnAnimation(later.action->kind)) {
                seconds = std::min(seconds, later.at - start.at);
            }
        }
        if (std::isinf(seconds)) {
            continue;
        }
        // Rounded down, so that the animation ends within the time it has. The small addend keeps
        // a product such as 89.9999999, really 90, from losing a whole frame.
        const int frames = static_cast<int>(
            std::floor(seconds * engine::CsbTimelineSpec::kFramesPerSecond + 1e-6));
        const auto [it, added] = bounds.emplace(animation, frames);
        if (!added) {
            // An animation played in several places has to fit the tightest of them: bounds of 120
            // and 90 frames leave 90.
            it->second = std::min(it->second, frames);
        }
    }
}

// What arm() calls a step.
bool isCalled(const TapStep& step, const char* name) {
    // A step without a name of its own goes by the node it hits.
    const char* own = step.name ? step.name : step.node;
    return own && name && std::strcmp(own, name) == 0;
}
} // namespace

// Only views of the tables are kept. The flags run parallel to the steps, so an index into one is
// an index into the other.
ActionTableScene::ActionTableScene(const GamePlaySetup& setup, std::span<const TapAction> intro,
                                   std::span<const TapStep> steps)
    : GamePlayScene(setup), m_intro(intro), m_steps(steps), m_armed(steps.size(), false) {}

bool ActionTableScene::init() {
    if (!GamePlayScene::init()) {
        return false;
    }
    // Mistakes are logged and the scene still starts. The check belongs here and not in the
    // constructor, where the virtual tableProblems() and typeid would still see the base class
    // instead of the finished scene.
    for (const std::string& problem : tableProblems(engine::Scene::traceNameOf(typeid(*this)))) {
        engine::logError("%s", problem.c_str());
    }
    return true;
}

std::vector<std::string> ActionTableScene::tableProblems(const std::string& scene) const {
    return TableCheck::problemsOf(scene, m_intro, m_steps);
}

std::vector<AssetRequirement> ActionTableScene::assetsOf(const GamePlaySetup& setup,
                                                         std::span<const TapAction> intro,
                                                         std::span<const TapStep> steps,
                                                         std::vector<AssetRequirement> extras) {
    return assetsOf(setup, intro, steps, {}, std::move(extras));
}

std::vector<AssetRequirement>
ActionTableScene::assetsOf(const GamePlaySetup& setup, std::span<const TapAction> intro,
                           std::span<const TapStep> steps,
                           const std::vector<std::vector<std::span<const TapAction>>>& moreRuns,
                           std::vector<AssetRequirement> extras) {
    // One run per moment: the intro alone, then each step's two lists together, since touchSteps()
    // starts both on the same touch. Splitting them would miss a follow-up that cuts short an
    // animation begun by the hit.
    std::vector<Run> runs = {{intro}};
    for (const TapStep& step : steps) {
        runs.push_back({step.onHit, step.followUp});
    }
    runs.insert(runs.end(), moreRuns.begin(), moreRuns.end());
    std::map<std::string, int> bounds;
    for (const Run& run : runs) {
        boundAnimations(run, bounds);
    }

    std::vector<AssetRequirement> out = GamePlayScene::skeletonAssetsOf(setup);
    // Room for every name the tables may add, so that the list is not moved as it grows.
    size_t names = steps.size();
    for (const Run& run : runs) {
        for (const std::span<const TapAction> list : run) {
            for (const TapAction& action : list) {
                // An action names a node or an animation, never both, besides its list of nodes,
                // so this is an upper limit.
                names += 2 + action.nodes.size();
            }
        }
    }
    out.reserve(out.size() + extras.size() + names);
    out.insert(out.end(), std::make_move_iterator(extras.begin()),
               std::make_move_iterator(extras.end()));
    for (AssetRequirement& known : out) {
        if (known.kind != AssetRequirement::Kind::AnimationExists) {
            continue;
        }
        if (const auto bound = bounds.find(known.animation); bound != bounds.end()) {
            // A length already required can only get shorter: 100 frames against a bound of 80
            // becomes 80, and a requirement without a length takes the bound as it is.
            known.maxFrames = std::min(known.maxFrames.value_or(bound->second), bound->second);
        }
    }
    // The names of the editor file's nodes and animations required so far, each required once.
    // (Built at every start, for the declarations: a set, not a scan of `out` for each name.)
    std::set<std::string, std::less<>> nodes;
    std::set<std::string, std::less<>> animations;
    for (const AssetRequirement& known : out) {
        // A name required of some other file says nothing about the editor file, so it must not
        // keep the tables' own requirement out.
        if (known.file == setup.editorFile) {
            const bool animation = known.kind == AssetRequirement::Kind::AnimationExists;
            (animation ? animations : nodes).insert(animation ? known.animation : known.node);
        }
    }
    // Adds a name once, on its first use. Nodes and animations are kept in separate sets because
    // one may bear the same name as the other. The bounds must be complete before the first call,
    // as a requirement added here is not changed afterwards.
    const auto require = [&](const char* name, bool animation) {
        std::set<std::string, std::less<>>& required = animation ? animations : nodes;
        if (required.contains(std::string_view(name))) {
            return;
        }
        required.emplace(name);
        if (!animation) {
            out.push_back(AssetRequirement::nodeExists(setup.editorFile, name));
            return;
        }
        const auto bound = bounds.find(name);
        out.push_back(AssetRequirement::animationExists(
            setup.editorFile, name,
            bound == bounds.end() ? std::nullopt : std::optional<int>(bound->second)));
    };
    for (const TapStep& step : steps) {
        if (step.node) { // a row without one is the table check's to report
            require(step.node, false);
        }
    }
    for (const Run& run : runs) {
        for (const std::span<const TapAction> list : run) {
            for (const TapAction& action : list) {
                if (const char* node = nodeOf(action)) {
                    require(node, false);
                }
                for (const char* node : action.nodes) {
                    require(node, false);
                }
                if (const char* animation = animationOf(action)) {
                    require(animation, true);
                }
            }
        }
    }
    return out;
}

void ActionTableScene::playIntro() {
    run(m_intro, {.of = Owner::Of::Intro});
}

bool ActionTableScene::touchSteps(engine::Vec2 location) {
    for (size_t i = 0; i < m_steps.size(); ++i) {
        // The flag is read afresh for each row, so a step armed by an action ahead of the first
        // delay is tested against this same touch if it stands further down the table. A delay
        // before the arming keeps it out.
        const TapStep& step = m_steps[i];
        // A row without a node (which the table check reports) is never touched.
        if (m_armed[i] && step.node && node(step.node)->getBoundingBox().containsPoint(location)) {
            run(step.onHit, {.of = Owner::Of::Step, .index = i});
            // The follow-up does not wait for the delays of the hit list: both count from the
            // touch. The row stays armed until a disarm in its own lists clears it.
            run(step.followUp, {.of = Owner::Of::Step, .index = i});
        }
    }
    return false;
}

void ActionTableScene::run(std::span<const TapAction> actions, Owner owner,
                           const std::function<bool()>& stillDue) {
    // For sound, delay 1, hide, armNext, delay 2, cheer, the sound plays before this method
    // returns; the sequence then waits 1 s, hides and arms in one call-back, waits 2 s more and
    // cheers, 3 s after the start.
    auto next = actions.begin();
    for (; next != actions.end() && next->kind != Kind::Delay; ++next) {
        perform(*next, owner);
    }
    if (next == actions.end()) {
        return;
    }
    std::vector<engine::Action*> sequence;
    while (next != actions.end()) {
        if (next->kind == Kind::Delay) {
            sequence.push_back(engine::DelayTime::create(next->a));
            ++next;
            continue;
        }
        const auto group = next;
        while (next != actions.end() && next->kind != Kind::Delay) {
            ++next;
        }
        // The call-back holds a view into the table, not a copy of the actions, so the table must
        // stay alive until the sequence has ended.
        const std::span<const TapAction> calls(group, next);
        sequence.push_back(engine::CallFunc::create([this, calls, owner, stillDue] {
            // Asked again at each group, when its delay is over. A group that is no longer due is
            // skipped without ending the sequence, so a later group can still run if the answer
            // changes back.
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

// A step a checked table never names wrongly; should one slip through, it arms nothing.
void ActionTableScene::armStep(size_t index) {
    assert(index < m_armed.size() && "a step table arms a step it does not have");
    // Also reached with an index just past the end, for instance by an armNext in the last step;
    // where asserts are compiled out, this test keeps the write inside the flags.
    if (index < m_armed.size()) {
        m_armed[index] = true;
    }
}

void ActionTableScene::perform(const TapAction& action, Owner owner) {
    // A word without its name (which the table check reports) does nothing.
    assert((action.name || !TableCheck::needsName(action.kind)) && "a word without its name");
    // Repeats the assert for builds without it, so that no null name gets to the lookups below.
    if (!action.name && TableCheck::needsName(action.kind)) {
        return;
    }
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
    case Kind::ArmNext:
        // The intro arms step 0 and step 2 arms step 3. Lists of an item or of the scene have no
        // next step: they get the size of the table, which armStep() turns down.
        armStep(owner.of == Owner::Of::Intro  ? 0
                : owner.of == Owner::Of::Step ? owner.index + 1
                                              : m_armed.size());
        break;
    case Kind::Arm:
        // The first row that answers to the name is taken. Without a match the search ends at
        // m_steps.size(), again an index that armStep() turns down.
        armStep(static_cast<size_t>(
            std::find_if(m_steps.begin(), m_steps.end(),
                         [&](const TapStep& step) { return isCalled(step, action.name); }) -
            m_steps.begin()));
        break;
    case Kind::Disarm:
        assert(owner.of == Owner::Of::Step && "disarm outside a step's lists");
        if (owner.of == Owner::Of::Step && owner.index < m_armed.size()) {
            // Only the flag is cleared; what the step's lists have already queued still runs.
            m_armed[owner.index] = false;
        }
        break;
    case Kind::Show:
        node(action.name)->setVisible(true);
        break;
    case Kind::Hide:
        node(action.name)->setVisible(false);
        break;
    case Kind::FadeTo:
        // Here a is the opacity to reach, from 0 to 255 because of the cast, and b the seconds it
        // takes.
        node(action.name)
            ->runAction(engine::FadeTo::create(action.b, static_cast<uint8_t>(action.a)));
        break;
    case Kind::FadeEachTo:
        for (const char* each : action.nodes) {
            // Each node needs an action object of its own, since an action keeps track of a single
            // target.
            node(each)->runAction(engine::FadeTo::create(action.b, static_cast<uint8_t>(action.a)));
        }
        break;
    case Kind::Shake:
        shakeNode(node(action.name), static_cast<float>(action.a), static_cast<float>(action.b),
                  static_cast<float>(action.c));
        break;
    case Kind::Delay:   // only ever reached as a wait of a sequence (see run)
    case Kind::Misused: // the table check's to report; its row has no node to touch
        break;
    case Kind::Cheer:
        GamePlayScene::cheer();
        break;
    case Kind::Complete:
        completionStep();
        break;
    case Kind::StopNode:
        // Ends whatever runs on the node, be it a fade, a shake or a move, and leaves it as it
        // stands at that moment.
        node(action.name)->stopAllActions();
        break;
    case Kind::Pause:
        timeline().pause();
        break;
    case Kind::Sparkle:
        restartSuccessSparkle();
        break;
    case Kind::ResetCount:
        // The same counter that DragItemScene::stroke() counts in, so this also restarts the
        // spacing of the rubbing sounds.
        m_counter = 0;
        break;
    // These words need items or hint hands, which this class does not have. They are listed one by
    // one, without a default, so that the compiler can point out a new kind that is not handled.
    case Kind::ArmItem:
    case Kind::HandsHolding:
    case Kind::HandsWaiting:
    case Kind::HandsGone:
    case Kind::HoldingGone:
    case Kind::WaitingBack:
    case Kind::SlideBack:
    case Kind::MoveItem:
    case Kind::PlaceItem:
    case Kind::HideItem:
    case Kind::ShowTwin:
    case Kind::LoopItsHint:
        performDragWord(action, owner);
        break;
    }
}

void ActionTableScene::performDragWord(const TapAction&, Owner) {
    assert(false && "a step table uses a word of drag tables in a scene that has none");
}

#pragma once

#include "engine/content/AssetCheck.h"
#include "game/scenes/play/GamePlayScene.h"
#include "game/scenes/play/TableWords.h"

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <vector>

// A gameplay scene that is run from its tables (TableWords.h): the intro, then tap steps, each
// armed by what ran before it (the intro or an earlier step's follow-up). It is the walker of a
// tap station's tables and the base of DragItemScene, which walks a drag table in the same
// words. Actions of a list run in order; everything up to the first delay runs at once, the rest
// as one sequence on the scene layer in which each delay is a wait and each run of actions
// between delays one call-back. No touch is ever claimed.
//
// The tables are checked when the scene is built, in every build (TableCheck): each mistake is
// one error line naming the scene and the row, and the word it is in does nothing.
class ActionTableScene : public GamePlayScene {
public:
    bool init() override;

    // The asset requirements of a tap station, derived from its tables so that each name stands
    // once: every node a step hits, shows, hides, fades or shakes and every animation the intro
    // or a step plays, each required to be in the setup's editor file, with what the skeleton
    // needs of it. An animation played once is required to end before the next thing of its
    // lists that the timeline or the player could meet: another animation, a step or an item
    // armed, the cheer. `extras` says what a table cannot: nodes hidden in the file, node
    // types. A name an extra requires is not required a second time (but an extra's animation
    // length is held to the tables' bound).
    static std::vector<engine::AssetRequirement>
    assetsOf(const GamePlaySetup& setup, std::span<const TapAction> intro,
             std::span<const TapStep> steps, std::vector<engine::AssetRequirement> extras);

protected:
    // Whose list of actions is run: what disarm and armNext act on, and, in a list of a
    // draggable item, the item the words about "the item" act on.
    struct Owner {
        enum class Of { Intro, Step, Item, Scene } of;
        size_t index = 0;
    };

    // The same for a scene with more lists of actions than its steps (a drag scene's items),
    // whose names count as the steps' do; each inner span is the lists that run from one
    // moment (an item's drop and its follow-up, say).
    static std::vector<engine::AssetRequirement>
    assetsOf(const GamePlaySetup& setup, std::span<const TapAction> intro,
             std::span<const TapStep> steps,
             const std::vector<std::vector<std::span<const TapAction>>>& moreRuns,
             std::vector<engine::AssetRequirement> extras);

    // `intro` runs when the transition has finished; `steps` are tested in this order. Both
    // must outlive the scene (the scene classes keep their tables in static storage).
    ActionTableScene(const GamePlaySetup& setup, std::span<const TapAction> intro,
                     std::span<const TapStep> steps);

    void playIntro() final;
    // Tests every step in table order within the same touch; a hit step disarms itself and
    // only a later follow-up arms the next, so one touch completes at most one step.
    bool touchSteps(engine::Vec2 location) override;

    // Runs a list of actions of `owner`. With `stillDue`, the call-backs after the first delay
    // run only while it answers true.
    void run(std::span<const TapAction> actions, Owner owner,
             const std::function<bool()>& stillDue = {});
    // The words of a drag table; a scene without items has none to act on.
    virtual void performDragWord(const TapAction& action, Owner owner);
    // Every mistake of the scene's tables, one line each.
    [[nodiscard]] virtual std::vector<std::string> tableProblems(const std::string& scene) const;

private:
    void perform(const TapAction& action, Owner owner);
    void armStep(size_t index);

    std::span<const TapAction> m_intro;
    std::span<const TapStep> m_steps;
    std::vector<bool> m_armed; // one flag per step, all false at creation
};

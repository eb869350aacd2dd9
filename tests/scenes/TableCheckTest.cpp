// The check of the scenes' tables: every mistake a table can hold is one line naming the scene
// and the row; every table of the chain is built without one; a scene built from a wrong table
// says so on its first line of the log.
#include "game/scenes/play/TableCheck.h"
#include "game/scenes/play/ActionTableScene.h"
#include "game/scenes/play/GamePlayChain.h"
#include "support/engine/CaseName.h"
#include "support/game/GameTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace tap;

// A tap station's tables with one mistake planted, and the line that must name it.
struct StationCase {
    // The name serves twice: caseName makes the test's name out of it, and a failed comparison
    // prints it as it stands. Two cases of one list must not end up with the same test name,
    // because googletest refuses duplicates.
    const char* name;
    std::vector<TapAction> intro;
    // arm() looks a step up by its .name where one is given and by its .node otherwise. So the
    // sound table may arm "lever" by its node, while the step named "pull the lever" no longer
    // answers to "lever". The expected lines count the rows from 1 and quote the row's node, which
    // is empty when the row has none.
    std::vector<TapStep> steps;
    // The whole list is compared, so the order and the number of lines count as well as their
    // words. An empty list says that the table is sound, and a case that sets off a second
    // complaint by accident fails.
    std::vector<std::string> expected;
};

// Two switches, the second of which ends the table; and one that arms a step after it.
const TwoStageSwitch kTwoSwitches[] = {
    {.node = "off1",
     .firstStage = "run1",
     .secondStage = "run1a",
     .hand = "hand1",
     .praise = "fine.mp3",
     .nextHint = "hint2"},
    {.node = "off2",
     .firstStage = "run2",
     .secondStage = "run2a",
     .hand = "hand2",
     .praise = "fine.mp3",
     .afterSecondPress = {delay(1), cheer()}},
};
// One switch becomes two rows, one for each press, so the line about this table names step 2. With
// .nextHint given and .afterSecondPress left out, the second press ends in armNext(), which finds
// nothing to arm behind the last switch. The last of kTwoSwitches gives .afterSecondPress instead,
// and its table draws no complaint.
const TwoStageSwitch kLastSwitchArmingOn[] = {{.node = "off",
                                               .firstStage = "run",
                                               .secondStage = "runAgain",
                                               .hand = "hand",
                                               .praise = "fine.mp3",
                                               .nextHint = "hint"}};

// The entries hold little besides their mistake. That works because a table without steps, or a
// step that nothing arms, is no mistake by itself: the step without a node has an empty intro and
// still draws one line only.
const std::vector<StationCase>& stationCases() {
    // Built once, on the first call, so an index means the same case when the tests are named and
    // when they run, and the references handed out stay valid.
    static const std::vector<StationCase> cases = {
        {.name = "a sound table",
         .intro = {play("intro"), delay(1), armNext()},
         .steps = {{.node = "lever", .onHit = {disarm()}, .followUp = {delay(1), armNext()}},
                   {.node = "button", .onHit = {disarm()}, .followUp = {arm("lever")}}},
         .expected = {}},
        {.name = "armNext on the last step",
         .intro = {armNext()},
         .steps = {{.node = "lever", .onHit = {disarm()}, .followUp = {delay(2), armNext()}}},
         .expected = {"scene table of Planted, step 1 (\"lever\") follow-up: armNext() has no step "
                      "after it"}},
        {.name = "armNext in an intro without steps",
         .intro = {armNext()},
         .steps = {},
         .expected = {"scene table of Planted, intro: armNext() has no step after it"}},
        {.name = "a step armed by a name no step bears",
         .intro = {arm("lever")},
         .steps = {{.node = "lever", .name = "pull the lever"}},
         .expected = {"scene table of Planted, intro: arm(\"lever\") names no step of the table"}},
        {.name = "a step armed by a name two steps bear",
         .intro = {arm("jar")},
         .steps = {{.node = "jar"}, {.node = "jar"}},
         .expected = {"scene table of Planted, intro: arm(\"jar\") names 2 steps of the table"}},
        {.name = "disarm in the intro",
         .intro = {disarm(), armNext()},
         .steps = {{.node = "lever"}},
         .expected = {"scene table of Planted, intro: disarm() outside a step's lists"}},
        {.name = "a word about the item in a station",
         .intro = {armNext()},
         .steps = {{.node = "lever", .onHit = {slideBack()}}},
         .expected = {"scene table of Planted, step 1 (\"lever\") on hit: a word about the item "
                      "outside an item's lists"}},
        {.name = "an item armed in a station",
         .intro = {armItem("jar")},
         .steps = {},
         .expected =
             {"scene table of Planted, intro: armItem(\"jar\") names no item of the table"}},
        {.name = "the hint hands in a station",
         .intro = {handsWaiting()},
         .steps = {},
         .expected = {"scene table of Planted, intro: a word about the hint hands in a table "
                      "without them"}},
        {.name = "a word without its name",
         .intro = {play(nullptr)},
         .steps = {},
         .expected = {"scene table of Planted, intro: a word without the name it acts on"}},
        {.name = "a step without a node",
         .intro = {},
         .steps = {{.node = nullptr}},
         .expected = {"scene table of Planted, step 1 (\"\") node: no node to touch"}},
        {.name = "a sound table of switches pressed twice",
         .intro = {armNext()},
         .steps = pressEachTwice(kTwoSwitches, "click.mp3", 2),
         .expected = {}},
        {.name = "switches pressed twice from an empty list",
         .intro = {armNext()},
         .steps = stepTable(
             {{workStep({.node = "wheel", .work = "turn", .seconds = 2, .nextHint = "hint"})},
              pressEachTwice({}, "click.mp3", 2)}),
         .expected = {"scene table of Planted, step 2 (\"\") on hit: pressEachTwice() with no "
                      "switch"}},
        {.name = "the last switch pressed twice arming a step after it",
         .intro = {armNext()},
         .steps = pressEachTwice(kLastSwitchArmingOn, "click.mp3", 2),
         .expected = {"scene table of Planted, step 2 (\"off\") follow-up: armNext() has no step "
                      "after it"}},
    };
    return cases;
}

// The parameter is an index into stationCases() and not the case itself, so that googletest has a
// plain number to print; a struct it cannot print would appear as raw bytes.
class TableCheckOfAStation : public ::testing::TestWithParam<size_t> {};

TEST_P(TableCheckOfAStation, NamesEachMistakeOnOneLineWithTheSceneAndTheRow) {
    const StationCase& c = stationCases()[GetParam()];
    // No scene is built here: "Planted" is just the name handed to the check, and it comes back at
    // the head of each expected line.
    EXPECT_EQ(TableCheck::problemsOf("Planted", c.intro, c.steps), c.expected) << c.name;
}

// Range leaves its end out, so 14 entries give the parameters 0 to 13, and an entry added to the
// list becomes a test without a change here.
INSTANTIATE_TEST_SUITE_P(Planted, TableCheckOfAStation,
                         ::testing::Range<size_t>(0, stationCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                             // googletest takes only letters, digits and underscores in a test's
                             // name, and the cases' names have spaces, so they cannot be used as
                             // they are.
                             return testing_support::caseName(stationCases()[param.param].name);
                         });

// A drag table of one item with one mistake planted in it.
struct DragCase {
    const char* name;
    // The defaults from here down describe an item that draws no complaint, so a case sets only
    // the fields its mistake needs. A case about the target must therefore set it to null
    // expressly.
    const char* target = "box";
    DropTest test = DropTest::Overlaps;
    // Only DropTest::Rubs asks for a gauge. With the default Overlaps a null here is in order, as
    // the cases that leave both fields alone show.
    const RubGauge* rub = nullptr;
    // loopItsHint() depends on this field: with a hint the word is sound, and with null it is
    // reported, whether it stands in onLetGo or in eachLetGo.
    const char* hint = nullptr;
    std::vector<TapAction> onDrop = {};
    std::vector<TapAction> onLetGo = {};
    std::vector<TapAction> allDropped = {};
    // Left empty, the table has no hint hands, and handsWaiting(), holdingHandGone() and
    // handsGone() are each reported. One waiting hand is enough to make handsWaiting() sound.
    HintHands hands = {};
    // The let-go list of the whole table, beside the item's own onLetGo. A mistake in it is
    // reported under the item, as item 1 ("jar") let-go, because whether the item has a hint
    // decides if the word can work.
    std::vector<TapAction> eachLetGo = {};
    std::vector<std::string> expected = {};
};

constexpr const char* kNoNodes[] = {"bubble"};
// The gauge has its node, so the stroke count of 0 is the only thing wrong with it. The check
// answers with the same line as for a rub that has no gauge at all.
const RubGauge kNoStrokes{
    .nodes = kNoNodes, .step = 1, .doneAt = 250, .strokesPerSound = 0, .strokeSound = "rub.mp3"};

// The last case plants three misplaced words and expects three lines: the item's comes first, then
// two for the finale with the same text. Equal lines are thus not merged, and the items are
// reported before the finale.
const std::vector<DragCase>& dragCases() {
    static const std::vector<DragCase> cases = {
        {.name = "a sound table",
         .hint = "hint",
         .onDrop = {hideItem(), handsWaiting()},
         .onLetGo = {slideBack(), delay(0.5), loopItsHint(), handsWaiting()},
         .allDropped = {cheer()},
         .hands = {.waiting = "hand"}},
        {.name = "an item without a drop target",
         .target = nullptr,
         .expected = {"scene table of Planted, item 1 (\"jar\") target: no drop target"}},
        {.name = "a rub without its gauge",
         .test = DropTest::Rubs,
         .expected = {"scene table of Planted, item 1 (\"jar\") rub: a rubbed item needs a gauge "
                      "with nodes and a stroke count"}},
        {.name = "a rub sounding every zeroth stroke",
         .test = DropTest::Rubs,
         .rub = &kNoStrokes,
         .expected = {"scene table of Planted, item 1 (\"jar\") rub: a rubbed item needs a gauge "
                      "with nodes and a stroke count"}},
        {.name = "the finale arms an item the table lacks",
         .allDropped = {armItem("jar2")},
         .expected = {"scene table of Planted, all dropped: armItem(\"jar2\") names no item of "
                      "the table"}},
        {.name = "disarm in an item's list",
         .onDrop = {disarm()},
         .expected = {"scene table of Planted, item 1 (\"jar\") drop: disarm() outside a step's "
                      "lists"}},
        {.name = "a word about the item in the finale",
         .allDropped = {slideBack()},
         .expected = {"scene table of Planted, all dropped: a word about the item outside an "
                      "item's lists"}},
        {.name = "the hint of an item without one",
         .onLetGo = {slideBack(), delay(0.5), loopItsHint()},
         .expected = {"scene table of Planted, item 1 (\"jar\") let-go: loopItsHint() for an item "
                      "without a hint"}},
        {.name = "the table's let-go for every item, with the hint of an item without one",
         .eachLetGo = {slideBack(), delay(0.5), loopItsHint()},
         .expected = {"scene table of Planted, item 1 (\"jar\") let-go: loopItsHint() for an item "
                      "without a hint"}},
        {.name = "hint hands the table lacks",
         .onLetGo = {slideBack(), delay(0.5), handsWaiting()},
         .expected = {"scene table of Planted, item 1 (\"jar\") let-go: a word about the hint "
                      "hands in a table without them"}},
        {.name = "one hand sent off in a table without hint hands",
         .onDrop = {hideItem(), holdingHandGone()},
         .allDropped = {handsGone(), delay(0.66), handsGone()},
         .expected = {"scene table of Planted, item 1 (\"jar\") drop: a word about the hint "
                      "hands in a table without them",
                      "scene table of Planted, all dropped: a word about the hint hands in a "
                      "table without them",
                      "scene table of Planted, all dropped: a word about the hint hands in a "
                      "table without them"}},
    };
    return cases;
}

class TableCheckOfADragTable : public ::testing::TestWithParam<size_t> {};

TEST_P(TableCheckOfADragTable, NamesEachMistakeOnOneLineWithTheSceneAndTheRow) {
    const DragCase& c = dragCases()[GetParam()];
    // The intro arms the one item by its node, so it adds no line of its own to a case. Renaming
    // the item below without this word would make every case report an unknown item.
    const TapAction intro[] = {armItem("jar")};
    const DragItem items[] = {{.node = "jar",
                               .target = c.target,
                               .test = c.test,
                               .rest = {0, 0},
                               .onDrop = c.onDrop,
                               .onLetGo = c.onLetGo,
                               .rub = c.rub,
                               .hint = c.hint}};
    const DragTable table{.intro = intro,
                          .items = items,
                          .allDropped = c.allDropped,
                          .hands = c.hands,
                          .eachLetGo = c.eachLetGo};
    EXPECT_EQ(TableCheck::problemsOf("Planted", table), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Planted, TableCheckOfADragTable,
                         ::testing::Range<size_t>(0, dragCases().size()),
                         [](const ::testing::TestParamInfo<size_t>& param) {
                             return testing_support::caseName(dragCases()[param.param].name);
                         });

// What the game logs as a table's mistake.
std::vector<std::string> tableLines(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    // The game's log may hold other lines, which would upset the comparisons with exact lists.
    // Only the lines with the check's own beginning are kept, in the order they were logged.
    std::copy_if(log.begin(), log.end(), std::back_inserter(out),
                 [](const std::string& line) { return line.starts_with("scene table of "); });
    return out;
}

class SceneTables : public game::test::GameTest {};

TEST_F(SceneTables, EverySceneOfTheChainIsBuiltFromTablesWithoutAMistake) {
    prepareDevice();
    const std::vector<GamePlayChain::Scene> chain = GamePlayChain::scenes();
    // An empty chain must end the test here: front() below has no meaning for an empty vector, and
    // a loop over nothing would prove nothing.
    ASSERT_FALSE(chain.empty());
    director().runWithScene(chain.front().factory());
    for (const GamePlayChain::Scene& scene : chain) {
        // The first scene already runs through runWithScene, so it is not replaced by a second
        // copy of itself. It is told from the others by name, which relies on no later scene
        // bearing the same one.
        if (scene.name != chain.front().name) {
            director().replaceScene(scene.factory());
        }
        tickFrames(1);
        // Without this, a scene that never came up would leave the log just as empty as a scene
        // with sound tables.
        EXPECT_EQ(runningScreen(), scene.name);
    }
    // Read once after the whole walk, so a line from any of the scenes fails the test, and the
    // line itself names the scene.
    EXPECT_EQ(tableLines(logLines()), std::vector<std::string>{});
}

// A station whose intro arms a step it does not have: building it reports the row.
const GamePlaySetup kPlantedSetup{.editorFile = "Scene8.csb",
                                  .feedback = TouchFeedback::None,
                                  .claims = TouchClaim::Never,
                                  .nextParticle = nullptr,
                                  .loadingArgument = 5,
                                  .nextScene = nullptr};
const TapAction kWrongIntro[] = {arm("wheel9")};
const TapStep kOneStep[] = {{.node = "jar", .onHit = {disarm()}}};

// The row a misused word leaves has no node: the asset declaration leaves it out and keeps the
// rest of the table's names.
TEST(SceneTablesAssets, TheRowOfAMisusedWordIsLeftOutOfTheAssetDeclaration) {
    // The row that the empty switch list leaves stands before "jar" on purpose: a declaration that
    // stopped at the row without a node would lose "jar" and fail below.
    const std::vector<TapStep> steps =
        stepTable({pressEachTwice({}, "click.mp3", 2), {{.node = "jar", .onHit = {disarm()}}}});
    const std::vector<engine::AssetRequirement> assets =
        ActionTableScene::assetsOf(kPlantedSetup, kWrongIntro, steps, {});
    std::vector<std::string> nodes;
    for (const engine::AssetRequirement& requirement : assets) {
        // Requirements of another kind or for another file say nothing about the rows' nodes, so
        // only the nodes looked up in the setup's own editor file are gathered.
        if (requirement.kind == engine::AssetRequirement::Kind::NodeExists &&
            requirement.file == kPlantedSetup.editorFile) {
            nodes.push_back(requirement.node);
        }
    }
    // This comes with the check for the empty name, because an empty list of nodes would satisfy
    // that one alone.
    EXPECT_NE(std::find(nodes.begin(), nodes.end(), "jar"), nodes.end());
    EXPECT_EQ(std::find(nodes.begin(), nodes.end(), ""), nodes.end());
}

class PlantedStation : public ActionTableScene {
public:
    static PlantedStation* create() { return engine::create<PlantedStation>(); }

private:
    friend class engine::CreateAccess;
    // The constructor is private, and engine::create reaches it through the friend declaration
    // above, so create() is the way to make one.
    PlantedStation() : ActionTableScene(kPlantedSetup, kWrongIntro, kOneStep) {}
};

TEST_F(SceneTables, ASceneBuiltFromAWrongTableReportsTheRow) {
    prepareDevice();
    engine::RefPtr<PlantedStation> station(PlantedStation::create());
    ASSERT_NE(station.get(), nullptr) << "the scene is still built";
    // The scene is never run or ticked here, so the line must have been logged while it was being
    // built. kPlantedSetup holds no name, and the name in the line is that of the class.
    EXPECT_EQ(
        tableLines(logLines()),
        std::vector<std::string>{
            "scene table of PlantedStation, intro: arm(\"wheel9\") names no step of the table"});
}

// A station whose only row is the one a switch list with no switch leaves, armed by the intro:
// the check names the word, and a touch anywhere meets no row.
const TapAction kArmFirst[] = {armNext()};
// Even without a switch the call leaves one row. The intro's armNext() therefore has a step to arm
// and is not reported, which keeps the expected log at a single line.
const std::vector<TapStep> kNoSwitchRows = pressEachTwice({}, "click.mp3", 2);

class MisusedStation : public ActionTableScene {
public:
    static MisusedStation* create() { return engine::create<MisusedStation>(); }
    static engine::Scene* createScene() { return createGamePlayScene<MisusedStation>(); }

private:
    friend class engine::CreateAccess;
    MisusedStation() : ActionTableScene(kPlantedSetup, kArmFirst, kNoSwitchRows) {}
};

TEST_F(SceneTables, TheRowOfAMisusedWordIsReportedAndNeverTouched) {
    ASSERT_NE(startScene<MisusedStation>(), nullptr);
    tickFrames(1);
    press(engine::Vec2{480, 320});
    release();
    tickFrames(1);
    EXPECT_EQ(tableLines(logLines()),
              std::vector<std::string>{"scene table of MisusedStation, step 1 (\"\") on hit: "
                                       "pressEachTwice() with no switch"});
    // Still being on this screen, with no further table line logged, shows that the touch went by
    // without setting anything off.
    EXPECT_EQ(runningScreen(), "MisusedStation");
}

} // namespace

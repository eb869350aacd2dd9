/*
 * Sets up a two-part drag game as constant tables and leaves the running of them to DragItemScene.
 * The intro arms the first butter; its drop runs kFirstInBox, and the follow-up kAfterFirst brings
 * the second box and arms the second butter, whose own follow-up ends with the completion. The
 * rows find nodes and animations by name, so a name changed in one table has to change in the
 * others too.
 */
#include "game/scenes/play/GamePlaySceneFourteen.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneFifteen.h"
#include "game/scenes/play/SharedSetups.h"

#include <vector>

using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "scene14.csb";
constexpr const char* kHintHand = "handP";
constexpr const char* kDialogue = "dialogueAni";
constexpr const char* kFirstBoxComes = "cube1Come";
constexpr const char* kSecondBoxComes = "cube2Come";
constexpr const char* kFirstHint = "handIndi1";
constexpr const char* kSecondHint = "handIndi2";
constexpr const char* kDropSound = "sounds/plenwick/tool_back_to_place.mp3";

const GamePlaySetup kSetup =
    setupOf(shared_setups::kBoxing, kEditorFile, &GamePlaySceneFifteen::createScene);
const GamePlayLink<GamePlaySceneFourteen> kLink(kSetup);

// The first butter is armed 6 s in: 5 s for the dialogue, then 1 s for the box to arrive.
const TapAction kIntro[] = {play(kDialogue), delay(5),           play(kFirstBoxComes),
                            delay(1),        armItem("butter1"), playLooping(kFirstHint)};

// The overlap can begin at any edge of the box, so the butter is put on a fixed spot instead of
// staying where the drag had it.
const TapAction kFirstInBox[] = {sound(kDropSound), placeItemAt(528.99, 197.58)};
// The second butter stays unarmed until 2 s after the first drop, when its box has had 1 s to come
// in.
const TapAction kAfterFirst[] = {
    delay(1),           sound(kCompletionSound), sparkle(), play(kSecondBoxComes), delay(1),
    armItem("butter2"), playLooping(kSecondHint)};

const TapAction kSecondInBox[] = {sound(kDropSound), placeItemAt(684.62, 187.58)};
const TapAction kAfterSecond[] = {delay(1), cheer(), delay(0.5), completion()};

// A butter drops into its box as soon as the two touch during a move; let go elsewhere, it
// glides back to where it waited on the plate. Held, the hint freezes where it is and its hand
// goes.
const DragItem kButters[] = {
    {.node = "butter1",
     .target = "box1Front",
     .test = DropTest::Overlaps,
     .rest = {281.09f, 262.06f},
     .onDrop = kFirstInBox,
     .followUp = kAfterFirst,
     .hint = kFirstHint},
    {.node = "butter2",
     .target = "box2Front",
     .test = DropTest::Overlaps,
     .rest = {285.27f, 260.61f},
     .onDrop = kSecondInBox,
     .followUp = kAfterSecond,
     .hint = kSecondHint},
};

// Built from the arrays above, so it stays below them: objects in one file are initialised from
// top to bottom.
const DragTable kTable = underFreezingHint(kHintHand, {.intro = kIntro, .items = kButters});

const engine::AssetDeclaration kAssets("GamePlaySceneFourteen",
                                       [] { return DragItemScene::assetsOf(kSetup, kTable, {}); });
} // namespace

GamePlaySceneFourteen::GamePlaySceneFourteen() : DragItemScene(kSetup, kTable) {}

GamePlaySceneFourteen* GamePlaySceneFourteen::create() {
    return engine::create<GamePlaySceneFourteen>();
}

engine::Scene* GamePlaySceneFourteen::createScene() {
    return createGamePlayScene<GamePlaySceneFourteen>();
}

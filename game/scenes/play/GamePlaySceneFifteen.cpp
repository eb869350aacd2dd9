#include "game/scenes/play/GamePlaySceneFifteen.h"

#include "engine/content/AssetManifest.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/GamePlaySceneSixteen.h"
#include "game/scenes/play/SharedSetups.h"

#include <vector>

using engine::AssetRequirement;
using namespace tap;
using shared_setups::setupOf;

namespace {
constexpr const char* kEditorFile = "scene15.csb";
constexpr const char* kBigBox = "boxFront";
constexpr const char* kHintHand = "handP";
constexpr const char* kFirstBoxComes = "boxCome1";
constexpr const char* kSecondBoxComes = "boxCome2";
constexpr const char* kThirdBoxComes = "boxCome3";
// Item N uses entry N - 1: armItem(2) goes with kHints[1], both after the first drop and when the
// second box is let go.
constexpr const char* kHints[] = {"handIndi1", "handIndi2", "handIndi3"};
// The packed boxes in the big box, hidden in the file: box N's twin is shown when it is packed.
constexpr const char* kPacked[] = {"1", "2", "3"};
constexpr const char* kPackSound = "sounds/plenwick/tool_back_to_place.mp3";
// Where the "boxCome" animations leave every box, and where a box let go slides back to.
constexpr engine::Vec2 kReturnPoint{132.79f, 115.02f};

const GamePlaySetup kSetup =
    setupOf(shared_setups::kBoxing, kEditorFile, &GamePlaySceneSixteen::createScene);
const GamePlayLink<GamePlaySceneFifteen> kLink(kSetup);

const TapAction kIntro[] = {play(kFirstBoxComes), delay(1), armItem("butterBox1"),
                            playLooping(kHints[0])};

// The dragged box is not moved into place: it is hidden and its twin, already in position, is
// shown in the same list, so the drop needs no coordinates.
const TapAction kFirstPacked[] = {hideItem(), show(kPacked[0]), sound(kPackSound),
                                  sound(kCompletionSound), sparkle()};
const TapAction kSecondPacked[] = {hideItem(), show(kPacked[1]), sound(kPackSound),
                                   sound(kCompletionSound), sparkle()};
const TapAction kThirdPacked[] = {hideItem(), show(kPacked[2]), sound(kPackSound),
                                  sound(kCompletionSound), sparkle()};

const TapAction kAfterFirst[] = {delay(1), play(kSecondBoxComes), delay(1), armItem("butterBox2"),
                                 playLooping(kHints[1])};
const TapAction kAfterSecond[] = {delay(1), play(kThirdBoxComes), delay(1), armItem("butterBox3"),
                                  playLooping(kHints[2])};
const TapAction kAfterThird[] = {delay(1), cheer(), delay(0.5), completion()};

// One box is armed at a time: each one's follow-up brings and arms the next. Held, the hint
// freezes where it is and its hand goes. Each box's hint holds the box where its "boxCome"
// animation left it.
const DragItem kBoxes[] = {
    {.node = "butterBox1",
     .target = kBigBox,
     .test = DropTest::Overlaps,
     .rest = kReturnPoint,
     .onDrop = kFirstPacked,
     .followUp = kAfterFirst,
     .hint = kHints[0],
     .hintPosesItem = true},
    {.node = "butterBox2",
     .target = kBigBox,
     .test = DropTest::Overlaps,
     .rest = kReturnPoint,
     .onDrop = kSecondPacked,
     .followUp = kAfterSecond,
     .hint = kHints[1],
     .hintPosesItem = true},
    {.node = "butterBox3",
     .target = kBigBox,
     .test = DropTest::Overlaps,
     .rest = kReturnPoint,
     .onDrop = kThirdPacked,
     .followUp = kAfterThird,
     .hint = kHints[2],
     .hintPosesItem = true},
};

const DragTable kTable = underFreezingHint(kHintHand, {.intro = kIntro, .items = kBoxes});

const engine::AssetDeclaration kAssets("GamePlaySceneFifteen", [] {
    return DragItemScene::assetsOf(kSetup, kTable,
                                   {
                                       AssetRequirement::nodeHidden(kEditorFile, kPacked[0]),
                                       AssetRequirement::nodeHidden(kEditorFile, kPacked[1]),
                                       AssetRequirement::nodeHidden(kEditorFile, kPacked[2]),
                                   });
});
} // namespace

GamePlaySceneFifteen::GamePlaySceneFifteen() : DragItemScene(kSetup, kTable) {}

GamePlaySceneFifteen* GamePlaySceneFifteen::create() {
    return engine::create<GamePlaySceneFifteen>();
}

// Scene fourteen stores this function's address as its nextScene, so it has to stay static,
// without parameters, and return engine::Scene*.
engine::Scene* GamePlaySceneFifteen::createScene() {
    return createGamePlayScene<GamePlaySceneFifteen>();
}

/*
 * Runs the closing scene by hand-written touch code instead of a step table. playIntro() arms the
 * truck after a second, and touchSteps() tests the two dialogue buttons first and the truck last.
 * A hit on the truck starts one timed chain that plays the departure, brings in the dialogue,
 * cheers and shakes the buttons. m_truckArmed is the only state kept here; it guards the truck
 * alone and never the buttons.
 */
#include "game/scenes/play/GamePlaySceneSixteen.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/content/AssetManifest.h"
#include "game/scenes/front/MainMenu.h"
#include "game/scenes/play/GamePlayChain.h"
#include "game/scenes/play/SharedSounds.h"

#include <string>
#include <vector>

using engine::AssetRequirement;
using engine::CallFunc;
using engine::DelayTime;
using engine::Vec2;

namespace {
constexpr const char* kEditorFile = "scene16.csb";
constexpr const char* kDialogue = "dialogue";
constexpr const char* kHome = "home"; // the dialogue's buttons
constexpr const char* kRefresh = "refresh";
constexpr const char* kTruck = "truck";
constexpr const char* kTruckHint = "handIndi";
constexpr const char* kTruckLeaves = "goingToMarket";
constexpr const char* kDialogueComes = "completionPopUp";
constexpr const char* kTruckSound = "sounds/plenwick/truck.mp3";
constexpr const char* kWinMusic = "sounds/plenwick/win_contest_music.mp3";
constexpr const char* kVoice = "sounds/plenwick/have_so_much_funn.mp3";

std::string inDialogue(const char* button) {
    return std::string(kDialogue) + "/" + button;
}

// The dialogue's buttons answer every touch, shown or not: until "completionPopUp" brings the
// dialogue in, they must lie off screen in every pose the scene holds before it (the file's
// first pose, and the first and last frames of "handIndi" and "goingToMarket").
std::vector<AssetRequirement> assets() {
    // The numbers passed for the last two animations are the waits in touchSteps() as frames, at
    // 60 a second: 600 for 10 s and 120 for 2 s. A changed delay there needs a changed number
    // here.
    std::vector<AssetRequirement> out = {
        AssetRequirement::nodeExists(kEditorFile, kTruck),
        AssetRequirement::nodeExists(kEditorFile, kDialogue),
        AssetRequirement::nodeExists(kEditorFile, inDialogue(kHome)),
        AssetRequirement::nodeExists(kEditorFile, inDialogue(kRefresh)),
        AssetRequirement::animationExists(kEditorFile, kTruckHint),
        // The dialogue comes 10 s after the truck leaves, the cheer 2 s after the dialogue.
        AssetRequirement::animationExists(kEditorFile, kTruckLeaves, 600),
        AssetRequirement::animationExists(kEditorFile, kDialogueComes, 120)};
    // Five frames for each of two buttons add ten requirements. The frame numbers are typed in by
    // hand, so they have to be updated when the animations move in the editor file.
    for (const double frame : {0.0, 10.0, 70.0, 80.0, 380.0}) {
        for (const char* button : {kHome, kRefresh}) {
            out.push_back(AssetRequirement::nodeOutOfReach(kEditorFile, inDialogue(button), frame));
        }
    }
    return out;
}
const engine::AssetDeclaration kAssets("GamePlaySceneSixteen", assets);

// The last station: its end dialogue takes the place of the next indicator and the hand-over.
const GamePlaySetup kSetup{
    .editorFile = kEditorFile,
    .feedback = TouchFeedback::None,
    .claims = TouchClaim::Always,
    .nextParticle = nullptr,
    .loadingArgument = 0,
    .nextScene = nullptr,
};
const GamePlayLink<GamePlaySceneSixteen> kLink(kSetup);
} // namespace

GamePlaySceneSixteen::GamePlaySceneSixteen() : GamePlayScene(kSetup) {}

GamePlaySceneSixteen* GamePlaySceneSixteen::create() {
    return engine::create<GamePlaySceneSixteen>();
}

engine::Scene* GamePlaySceneSixteen::createScene() {
    return createGamePlayScene<GamePlaySceneSixteen>();
}

// During the first second a tap on the truck does nothing, because the flag is set together with
// the start of the looping hint.
void GamePlaySceneSixteen::playIntro() {
    runSteps({DelayTime::create(1), CallFunc::create([this] {
                  m_truckArmed = true;
                  play(kTruckHint, true);
              })});
}

// A bounding box is given in the space of the node's parent, here the dialogue, so the location
// goes from scene space to world space and from there into the dialogue's. The test therefore
// follows the dialogue wherever its animation has moved it. Visibility is not looked at.
bool GamePlaySceneSixteen::dialogueButtonHit(const char* name, Vec2 location) const {
    const engine::Node* dialogue = node(kDialogue);
    const Vec2 inDialogue = dialogue->convertToNodeSpace(convertToWorldSpace(location));
    return node(kDialogue, name)->getBoundingBox().containsPoint(inDialogue);
}

// The buttons come first and return at once, so a touch that hits both a button and the truck only
// leaves the scene. Every path returns false.
bool GamePlaySceneSixteen::touchSteps(Vec2 location) {
    if (dialogueButtonHit(kHome, location)) {
        leaveFor(&MainMenu::createScene);
        return false;
    }
    if (dialogueButtonHit(kRefresh, location)) {
        leaveFor(&GamePlaySceneSixteen::createScene);
        return false;
    }
    if (m_truckArmed && node(kTruck)->getBoundingBox().containsPoint(location)) {
        // Cleared before anything starts, so a second tap cannot run the chain twice. Nothing sets
        // it again after the intro; the refresh button gets a new truck by building a new scene.
        m_truckArmed = false;
        playEffect(shared_sounds::kSelection, false);
        // The hint from playIntro() is still looping, so the timeline is paused before the
        // departure is played.
        timeline().pause();
        play(kTruckLeaves);
        playEffect(kTruckSound, false);
        // Counted from the tap, the dialogue comes at 10 s, the cheer at 12 s and the shaking at
        // 13 s.
        runSteps({DelayTime::create(10), CallFunc::create([this] { showEndDialogue(); }),
                  DelayTime::create(2), CallFunc::create([this] { cheer(); }), DelayTime::create(1),
                  CallFunc::create([this] { shakeButtons(); })});
    }
    return false;
}

// The effects are stopped first, which ends any truck sound still playing; stopping them after
// playEffect() would cut the win music as well.
void GamePlaySceneSixteen::showEndDialogue() {
    stopAllEffect();
    playEffect(kWinMusic, false);
    play(kDialogueComes);
}

// This only draws attention to the buttons; touchSteps() answers them before the shaking too.
void GamePlaySceneSixteen::shakeButtons() {
    playEffect(kVoice, false);
    shakeNode(node(kDialogue, kHome), 0, 7, 0.25);
    shakeNode(node(kDialogue, kRefresh), 0, 7, 0.25);
}

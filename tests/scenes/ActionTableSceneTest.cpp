// The asset declaration of a tap station, derived from its tables.
#include "game/scenes/play/ActionTableScene.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>

namespace {

using engine::AssetRequirement;
using Kind = AssetRequirement::Kind;
using namespace tap;

engine::Scene* noScene() {
    return nullptr;
}

const GamePlaySetup kSetup{.editorFile = "station.csb",
                           .feedback = TouchFeedback::None,
                           .claims = TouchClaim::Never,
                           .nextParticle = "sparks",
                           .loadingArgument = 5,
                           .nextScene = &noScene};

const TapAction kIntro[] = {play("intro"), delay(1), armNext(), playLooping("hint1")};
const TapStep kSteps[] = {
    {"lever",
     {disarm(), play("pull"), hide("lamp")},
     {delay(1.5), armNext(), playLooping("hint2")}},
    {"button",
     {disarm(), show("light"), fadeTo("tank", 180, 2), shake("lever", 7, 0, 0.25)},
     {delay(1), cheer(), completion()}},
};

// (kind, node or animation, node type or -1, longest length or -1)
using Said = std::tuple<Kind, std::string, int, int>;

std::multiset<Said> said(const std::vector<AssetRequirement>& requirements) {
    std::multiset<Said> out;
    for (const AssetRequirement& r : requirements) {
        EXPECT_EQ(r.file, "station.csb");
        out.insert({r.kind, r.kind == Kind::AnimationExists ? r.animation : r.node,
                    r.nodeType ? static_cast<int>(*r.nodeType) : -1, r.maxFrames.value_or(-1)});
    }
    return out;
}

TEST(ActionTableScene, DeclaresEveryNameOfItsTablesOnceBesideItsExtras) {
    const auto requirements = ActionTableScene::assetsOf(
        kSetup, kIntro, kSteps,
        {AssetRequirement::nodeHidden("station.csb", "light"),
         AssetRequirement::nodeExists("station.csb", "tank", engine::CsbNodeType::Sprite),
         AssetRequirement::animationExists("station.csb", "pull", 120),
         AssetRequirement::animationExists("station.csb", "hint2", 30)});
    const int sprite = static_cast<int>(engine::CsbNodeType::Sprite);
    const int particle = static_cast<int>(engine::CsbNodeType::Particle);
    const std::multiset<Said> expected{
        // what the skeleton needs: the hidden next indicator, the next particle node
        {Kind::NodeHidden, "nextIndi", -1, -1},
        {Kind::NodeExists, "sparks", particle, -1},
        // the extras, as given, but an animation held to the time the tables give it (the
        // lever's "pull" has 1.5 s, 90 frames, before the next step is armed); their names are
        // not required again
        {Kind::NodeHidden, "light", -1, -1},
        {Kind::NodeExists, "tank", sprite, -1},
        {Kind::AnimationExists, "pull", -1, 90},
        {Kind::AnimationExists, "hint2", -1, 30},
        // the steps' nodes, then every node and animation the actions name, once each
        {Kind::NodeExists, "lever", -1, -1},
        {Kind::NodeExists, "button", -1, -1},
        {Kind::NodeExists, "lamp", -1, -1},
        // "intro" has the second before the first step is armed; the hints loop on
        {Kind::AnimationExists, "intro", -1, 60},
        {Kind::AnimationExists, "hint1", -1, -1},
    };
    EXPECT_EQ(said(requirements), expected);
}

TEST(ActionTableScene, TheLastSceneDeclaresNoNextIndicator) {
    GamePlaySetup last = kSetup;
    last.nextScene = nullptr;
    last.nextParticle = nullptr;
    const std::multiset<Said> required = said(ActionTableScene::assetsOf(last, {}, {}, {}));
    EXPECT_TRUE(required.empty());
}

} // namespace

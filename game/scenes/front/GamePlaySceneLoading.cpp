/*
 * Builds the overlay in init(): the editor file's tree goes under this layer, the file's own
 * timeline runs on it, and a progress timer made from its bar sprite joins the same tree and is
 * driven to 100. Both create functions end in that init(). The tree has to be loaded before the
 * bar, because the bar's sprite is looked up in it by name.
 */
#include "game/scenes/front/GamePlaySceneLoading.h"
#include "engine/core/Create.h"

#include "engine/actions/ProgressTo.h"
#include "engine/content/AssetManifest.h"
#include "engine/content/EditorFileLoader.h"
#include "engine/content/Timeline.h"
#include "engine/core/Log.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr const char* kLoadingFile = "Loading.csb";
constexpr const char* kBarNode = "bar";
constexpr int kRootZOrder = 10;
constexpr int kBarZOrder = 7;
constexpr engine::Vec2 kBarPosition{490.49f, 159.5f};
constexpr double kFillSeconds = 6.0;

const engine::AssetDeclaration kAssets(
    "GamePlaySceneLoading",
    {
        engine::AssetRequirement::nodeExists(kLoadingFile, kBarNode, engine::CsbNodeType::Sprite),
    });

} // namespace

GamePlaySceneLoading* GamePlaySceneLoading::create(engine::Menu* menu, engine::Layer* owner,
                                                   int variant) {
    return engine::create<GamePlaySceneLoading>(menu, owner, variant);
}

GamePlaySceneLoading* GamePlaySceneLoading::createGamePlaySceneLoading(engine::Menu* menu,
                                                                       engine::Layer* owner,
                                                                       int variant) {
    return create(menu, owner, variant);
}

bool GamePlaySceneLoading::init(engine::Menu* menu, engine::Layer* owner, int /*variant*/) {
    if (!Layer::init()) {
        return false;
    }
    m_ownerMenu = menu;
    m_ownerLayer = owner;

    m_root = engine::EditorFileLoader::createNode(kLoadingFile);
    m_timeline = engine::EditorFileLoader::createTimeline(kLoadingFile);
    m_root->runAction(m_timeline);
    addChild(m_root, kRootZOrder);

    // The bar shows the file's sprite, which stays where it is in the tree.
    auto* barSprite = dynamic_cast<engine::Sprite*>(m_root->getChildByName(kBarNode));
    if (!barSprite) {
        engine::logError("%s has no sprite \"%s\": the loading overlay shows no progress bar",
                         kLoadingFile, kBarNode);
        // The picture and its timeline are already in place, so a missing bar costs only the bar;
        // returning false would give up the whole overlay.
        return true;
    }
    engine::ProgressTimer* bar = engine::ProgressTimer::create(barSprite);
    // The midpoint on the left edge anchors the fill there, and the change rate lets only the
    // width vary, so at 25 percent the left quarter shows.
    bar->setMidpoint({0, 0.5f});
    bar->setBarChangeRate({1, 0});
    // The fill runs from this value to 100, so 3 s into its 6 s the bar stands at 50.
    bar->setPercentage(0);
    bar->setPosition(kBarPosition);
    m_root->addChild(bar, kBarZOrder);
    bar->runAction(engine::ProgressTo::create(kFillSeconds, 100));
    return true;
}

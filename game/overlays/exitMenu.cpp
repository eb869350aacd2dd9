#include "game/overlays/exitMenu.h"
#include "engine/core/Create.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/content/AssetManifest.h"
#include "engine/content/EditorFileLoader.h"
#include "engine/content/Timeline.h"
#include "engine/core/Log.h"
#include "engine/core/ProcessEnd.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/input/Touch.h"
#include "engine/scene/Menu.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/StoredKeys.h"

#include <functional>
#include <utility>

namespace {

constexpr const char* kDialogFile = "exitMenu.csb";
constexpr const char* kPanelNode = "bg";
constexpr const char* kYesNode = "yes";
constexpr const char* kNoNode = "no";
constexpr const char* kInAnimation = "exitIn";
constexpr const char* kOutAnimation = "exitOut";
constexpr int kKeyboardPriority = 3;
constexpr engine::Vec2 kDialogPosition{480, 320};
constexpr engine::Vec2 kDialogAnchor{0.5f, 0.5f};
constexpr float kDialogGlobalZOrder = 20;
// The dialog's animations must be over by the time the stored state changes.
constexpr double kSettleSeconds = 0.5;
constexpr int kSettleFrames = 30; // at the timeline's 60 frames a second

// While closed (frame 0) the buttons lie off screen, since touches are tested against them
// whether or not the dialog is shown.
const engine::RootPlacement kDialogPlacement{kDialogPosition, kDialogAnchor};
const engine::AssetDeclaration kAssets(
    "exitMenu",
    {
        engine::AssetRequirement::nodeExists(kDialogFile, "bg"),
        engine::AssetRequirement::nodeExists(kDialogFile, "bg/yes"),
        engine::AssetRequirement::nodeExists(kDialogFile, "bg/no"),
        engine::AssetRequirement::animationExists(kDialogFile, kInAnimation, kSettleFrames),
        engine::AssetRequirement::animationExists(kDialogFile, kOutAnimation, kSettleFrames),
        engine::AssetRequirement::nodeOutOfReach(kDialogFile, "bg/yes", 0, kDialogPlacement),
        engine::AssetRequirement::nodeOutOfReach(kDialogFile, "bg/no", 0, kDialogPlacement),
    });

engine::SettingsStore& settings() {
    return engine::SettingsStore::instance();
}

} // namespace

exitMenu* exitMenu::createExitMenu(engine::Menu* menu, engine::Layer* layer) {
    return create(menu, layer);
}

exitMenu* exitMenu::create(engine::Menu* menu, engine::Layer* layer) {
    return engine::create<exitMenu>(menu, layer);
}

exitMenu::~exitMenu() {
    // The keyboard listener is not tied to this node; nothing else would remove it.
    if (m_keyboardListener) {
        engine::Director::instance().getEventDispatcher().removeEventListener(
            m_keyboardListener.get());
    }
}

bool exitMenu::init(engine::Menu* menu, engine::Layer* layer) {
    if (!Layer::init()) {
        return false;
    }
    engine::log("calling exit menu ");
    m_menu = menu;
    m_hostLayer = layer;

    m_touchListener = engine::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    m_touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    engine::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        m_touchListener.get(), this);

    loadDefault();
    return true;
}

void exitMenu::loadDefault() {
    m_keyboardListener = engine::EventListenerKeyboard::create();
    // Held weakly: the listener is not removed with the node and may be called after it.
    m_keyboardListener->onKeyReleased =
        [self = engine::WeakPtr<exitMenu>(this)](engine::KeyCode code, engine::Event* event) {
            if (exitMenu* overlay = self.get()) {
                overlay->onKeyReleased(code, event);
            }
        };
    engine::Director::instance().getEventDispatcher().addEventListenerWithFixedPriority(
        m_keyboardListener.get(), kKeyboardPriority);

    m_dialogRoot = engine::EditorFileLoader::createNode(kDialogFile);
    m_dialogRoot->setPosition(kDialogPosition);
    m_dialogRoot->setAnchorPoint(kDialogAnchor);
    m_dialogRoot->setGlobalZOrder(kDialogGlobalZOrder);
    addChild(m_dialogRoot, 0);

    m_dialogTimeline = engine::EditorFileLoader::createTimeline(kDialogFile);
    m_dialogRoot->runAction(m_dialogTimeline);
    m_dialogTimeline->gotoFrameAndPause(0);

    m_panel = m_dialogRoot->getChildByName(kPanelNode);
    if (m_panel) {
        m_yesButton = m_panel->getChildByName(kYesNode);
        m_noButton = m_panel->getChildByName(kNoNode);
    }
    if (!m_panel || !m_yesButton || !m_noButton) {
        engine::logError("%s lacks \"bg\", \"bg/yes\" or \"bg/no\": the exit dialog's buttons "
                         "do not answer touches",
                         kDialogFile);
    }
}

void exitMenu::afterSettling(std::function<void()> change) {
    runAction(engine::Sequence::create({
        engine::DelayTime::create(kSettleSeconds),
        engine::CallFunc::create(std::move(change)),
    }));
}

void exitMenu::onKeyReleased(engine::KeyCode code, engine::Event* event) {
    engine::log("pressed exitmenu ");
    if (code != engine::KeyCode::KEY_BACK && code != engine::KeyCode::KEY_BACKSPACE) {
        return;
    }
    engine::log("pressed exitmenu before if ");
    settings().setBool(keys::kTouchStateParentScene, true);
    if (!settings().getBool(keys::kStatusExit, false)) {
        m_dialogTimeline->play(kInAnimation, false);
        afterSettling([] { settings().setBool(keys::kStatusExit, true); });
    } else {
        m_dialogTimeline->play(kOutAnimation, false);
        afterSettling([] {
            settings().setBool(keys::kTouchStateParentScene, false);
            settings().setBool(keys::kStatusExit, false);
        });
    }
}

bool exitMenu::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (!m_panel || !m_yesButton || !m_noButton) {
        return false;
    }
    const engine::Vec2 location =
        engine::Director::instance().convertToGL(touch->getLocationInView());
    const engine::Vec2 inPanel = m_panel->convertToNodeSpace(location);

    if (m_noButton->getBoundingBox().containsPoint(inPanel)) {
        // Whatever the dialog's state: even closed, "no" plays the way out and clears the flags.
        afterSettling([] {
            settings().setBool(keys::kStatusExit, false);
            settings().setBool(keys::kTouchStateParentScene, false);
        });
        m_dialogTimeline->play(kOutAnimation, false);
        if (engine::Menu* menu = m_menu.get()) {
            menu->setEnabled(true);
        }
    }
    if (m_yesButton->getBoundingBox().containsPoint(inPanel) &&
        settings().getBool(keys::kStatusExit, false)) {
        engine::Director::instance().end();
        engine::endProcess(0);
    }
    return false;
}

#include "game/overlays/mainAd.h"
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
#include "game/bridge/Messages.h"
#include "game/bridge/SendMessageWithParams.h"

#include <string>
#include <utility>

namespace {

constexpr const char* kOverlayFile = "mainAd.csb";
constexpr const char* kPrivacyButtonPath = "privacyBtn";
constexpr const char* kModalPath = "modal";
constexpr const char* kPolicyClosePath = "modal/cross";
constexpr const char* kPolicyLinkPath = "modal/link";
constexpr const char* kPolicyOkPath = "modal/btnOk";
constexpr const char* kAdSlotPath = "ad";
constexpr const char* kNewImageSlotPath = "newImg";
constexpr const char* kPolicyIn = "policyInComing";
constexpr const char* kPolicyOut = "policyOutGoing";

constexpr engine::Vec2 kRootPosition{480, 320};
constexpr engine::Vec2 kRootAnchor{0.5f, 0.5f};
constexpr float kRootGlobalZOrder = 20;
constexpr float kLinkShift = 6;
// The gate reopens this long after creation, whatever the overlay is doing.
constexpr double kGateReopenSeconds = 4;
// The modal's animations are over by the time the gate reopens.
constexpr double kSettleSeconds = 0.5;
constexpr int kSettleFrames = 30; // at the timeline's 60 frames a second

// Touches are tested against the modal's buttons whether or not they are shown, so the pose of
// frame 0 must keep them off screen.
const engine::RootPlacement kRootPlacement{kRootPosition, kRootAnchor};
// The whole modal has to be off screen at frame 0, not just its buttons; kRootPlacement carries
// the same position and anchor that init sets.
const engine::AssetDeclaration kAssets(
    "mainAd",
    {
        engine::AssetRequirement::nodeExists(kOverlayFile, kPrivacyButtonPath),
        engine::AssetRequirement::nodeExists(kOverlayFile, kModalPath),
        engine::AssetRequirement::nodeExists(kOverlayFile, kPolicyClosePath),
        engine::AssetRequirement::nodeExists(kOverlayFile, kPolicyLinkPath),
        engine::AssetRequirement::nodeExists(kOverlayFile, kPolicyOkPath),
        engine::AssetRequirement::nodeExists(kOverlayFile, kAdSlotPath),
        engine::AssetRequirement::nodeExists(kOverlayFile, "ad/cross"),
        engine::AssetRequirement::nodeExists(kOverlayFile, kNewImageSlotPath),
        engine::AssetRequirement::nodeExists(kOverlayFile, "newImg/newAppImages"),
        engine::AssetRequirement::animationExists(kOverlayFile, kPolicyIn, kSettleFrames),
        engine::AssetRequirement::animationExists(kOverlayFile, kPolicyOut, kSettleFrames),
        engine::AssetRequirement::nodeOutOfReach(kOverlayFile, kModalPath, 0, kRootPlacement),
    });

engine::SettingsStore& settings() {
    return engine::SettingsStore::instance();
}

// The node at a "/"-joined path under `root`. A missing one is reported once, here, and then
// stays null: the parts of the overlay that need it do nothing.
engine::Node* lookUp(engine::Node* root, const char* file, const std::string& path) {
    engine::Node* node = root ? root->getChildByPath(path) : nullptr;
    if (!node) {
        engine::logError("%s has no node \"%s\": the main menu overlay goes without it", file,
                         path.c_str());
    }
    return node;
}

// Whether `worldPoint` lies in the node's bounding box, both taken in its parent's space.
bool hits(const engine::Node* node, engine::Vec2 worldPoint) {
    if (!node) {
        return false;
    }
    const engine::Node* parent = node->getParent();
    // The bounding box is in the parent's space, so the point has to be too: under an unscaled,
    // unrotated parent with its origin at (100, 50), a touch at (130, 70) becomes (30, 20).
    const engine::Vec2 point = parent ? parent->convertToNodeSpace(worldPoint) : worldPoint;
    return node->getBoundingBox().containsPoint(point);
}

// A missing node counts as hidden, so without a privacy button the first back key goes to the
// modal.
bool isShown(const engine::Node* node) {
    return node && node->isVisible();
}

void setShown(engine::Node* node, bool shown) {
    if (node) {
        node->setVisible(shown);
    }
}

void sendHideAd() {
    SendMessageWithParams(messages::kHideAd);
}

} // namespace

mainAd* mainAd::createmainAd(engine::Menu* menu, engine::Layer* layer) {
    return create(menu, layer);
}

mainAd* mainAd::create(engine::Menu* menu, engine::Layer* layer) {
    return engine::create<mainAd>(menu, layer);
}

bool mainAd::init(engine::Menu* menu, engine::Layer* layer) {
    if (!Layer::init()) {
        return false;
    }
    engine::log("my mainAd Call 0");
    m_menu = menu;
    m_hostLayer = layer;
    m_menuSeen = settings().getBool(keys::kIsOnMain, false);

    m_touchListener = engine::EventListenerTouchOneByOne::create();
    m_touchListener->setSwallowTouches(true);
    m_touchListener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) {
        return onTouchBegan(touch, event);
    };
    engine::Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        m_touchListener.get(), this);

    // The setting outlives the overlay, so a true left by an overlay that went away with the modal
    // open is cleared here.
    settings().setBool(keys::kIsAdShowing, false);
    m_dialogOpen = false;
    m_backClosedPolicy = false;
    m_policyOpen = false;

    m_overlayRoot = engine::EditorFileLoader::createNode(kOverlayFile);
    m_overlayRoot->setPosition(kRootPosition);
    m_overlayRoot->setAnchorPoint(kRootAnchor);
    m_overlayRoot->setGlobalZOrder(kRootGlobalZOrder);
    addChild(m_overlayRoot, 0);
    m_overlayTimeline = engine::EditorFileLoader::createTimeline(kOverlayFile);
    m_overlayRoot->runAction(m_overlayTimeline);
    m_overlayTimeline->gotoFrameAndPause(0);

    m_privacyButton = lookUp(m_overlayRoot, kOverlayFile, kPrivacyButtonPath);
    m_policyClose = lookUp(m_overlayRoot, kOverlayFile, kPolicyClosePath);
    m_policyLink = lookUp(m_overlayRoot, kOverlayFile, kPolicyLinkPath);
    m_policyOk = lookUp(m_overlayRoot, kOverlayFile, kPolicyOkPath);
    if (m_policyLink) {
        m_policyLink->setPosition(m_policyLink->getPosition() + engine::Vec2{kLinkShift, 0});
    }

    // No promotion is ever downloaded (the splash screen resets the promotion rules and images
    // at every launch), so both slots stay hidden, and untouchable, for the overlay's life.
    for (const char* slotPath : {kAdSlotPath, kNewImageSlotPath}) {
        if (engine::Node* slot = lookUp(m_overlayRoot, kOverlayFile, slotPath)) {
            slot->setVisible(false);
            slot->setOpacity(0);
        }
    }

    // Runs on this overlay and so ends with it; it opens the gate alone and leaves "isAdShowing"
    // and the menu as they are.
    runAction(engine::Sequence::create({
        engine::DelayTime::create(kGateReopenSeconds),
        engine::CallFunc::create([] { enableSceneTouch(); }),
    }));

    // The touch and key handlers use m_dialog unchecked, so it has to be built before init ends.
    loadDefault2();
    return true;
}

void mainAd::loadDefault2() {
    enableSceneTouch();
    // The registration ends with the dialog, that is with this overlay.
    m_dialog.emplace(
        *this, [this](engine::KeyCode code, engine::Event* event) { onKeyReleased(code, event); });
}

void mainAd::afterSettling(std::function<void()> then) {
    // Nothing here stops an earlier action, so two calls 0.3 s apart run both functions, 0.5 s and
    // 0.8 s after the first call.
    runAction(engine::Sequence::create({
        engine::DelayTime::create(kSettleSeconds),
        engine::CallFunc::create(std::move(then)),
    }));
}

void mainAd::dismissDialog() {
    // The callers clear m_dialogOpen at once; the gate and the menu wait for the end of the way
    // out.
    m_dialog->goOut([this] {
        enableSceneTouch();
        enableMenu();
    });
}

void mainAd::enableMenu() {
    if (engine::Menu* menu = m_menu.get()) {
        menu->setEnabled(true);
    }
}

bool mainAd::onTouchBegan(engine::Touch* touch, engine::Event* /*event*/) {
    const engine::Vec2 location =
        engine::Director::instance().convertToGL(touch->getLocationInView());

    if (!isSceneTouchEnable() || m_dialogOpen) {
        exitDialogTouch(location);
    } else if (isShown(m_privacyButton) && hits(m_privacyButton, location)) {
        openPolicy();
    } else if ((hits(m_policyClose, location) || hits(m_policyOk, location)) &&
               !isShown(m_privacyButton)) {
        closePolicy();
    } else {
        exitDialogTouch(location);
    }
    return false;
}

void mainAd::openPolicy() {
    disableSceneTouch();
    setShown(m_privacyButton, false);
    setShown(m_policyLink, true);
    m_overlayTimeline->play(kPolicyIn, false);
    // Stays true after the gate reopens, and so holds the menu off while the modal is open; the
    // closing paths clear it 0.5 s after the way out starts.
    settings().setBool(keys::kIsAdShowing, true);
    m_policyOpen = true;
    afterSettling([this] {
        enableSceneTouch();
        enableMenu();
    });
}

void mainAd::closePolicy() {
    disableSceneTouch();
    setShown(m_privacyButton, false);
    setShown(m_policyLink, false);
    m_policyOpen = false;
    m_overlayTimeline->play(kPolicyOut, false);
    afterSettling([this] {
        enableSceneTouch();
        settings().setBool(keys::kIsAdShowing, false);
        enableMenu();
    });
}

void mainAd::exitDialogTouch(engine::Vec2 location) {
    engine::log("inside exit touch");
    if (!m_dialog->hasButtons()) {
        return;
    }
    if (m_dialog->hitsNo(location)) {
        m_dialogOpen = false;
        // Sent without a condition, unlike in the back key's dismissal.
        sendHideAd();
        dismissDialog();
    }
    // Whatever this overlay's flags say: only a dialog that is in or coming in answers "yes".
    if (m_dialog->answersYes(location)) {
        // A "no" in the same touch has set the dialog going out, so it cannot lead here.
        engine::Director::instance().end();
        engine::endProcess(0);
    }
}

void mainAd::onKeyReleased(engine::KeyCode code, engine::Event* /*event*/) {
    if (code != engine::KeyCode::KEY_BACK && code != engine::KeyCode::KEY_BACKSPACE) {
        return;
    }

    if (!isShown(m_privacyButton) && !m_backClosedPolicy) {
        // The modal goes out by the back key once per overlay; the dialog, if open, stays.
        m_backClosedPolicy = true;
        disableSceneTouch();
        setShown(m_privacyButton, false);
        m_policyOpen = false;
        setShown(m_policyLink, false);
        m_overlayTimeline->play(kPolicyOut, false);
        afterSettling([this] {
            enableSceneTouch();
            settings().setBool(keys::kIsAdShowing, false);
            enableMenu();
        });
    } else if (m_dialogOpen) {
        m_dialogOpen = false;
        if (m_menuSeen || settings().getBool(keys::kIsOnLoading, false)) {
            sendHideAd();
        }
        dismissDialog();
    } else {
        // With the modal open the modal only goes out; the next back key brings the dialog in.
        if (!m_policyOpen) {
            m_dialog->comeIn();
            m_dialogOpen = true;
            sendHideAd();
        }
        setShown(m_privacyButton, false);
        m_policyOpen = false;
        m_overlayTimeline->play(kPolicyOut, false);
        disableSceneTouch();
        if (engine::Menu* menu = m_menu.get()) {
            menu->setEnabled(false);
        }
    }
}

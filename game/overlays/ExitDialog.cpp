/*
 * Places a dialog tree on an overlay, plays its two animations and tests touches against its two
 * buttons. comeIn, showIn and goOut set the stand at once; the end of a way out is a timed action
 * run by the overlay, not by the timeline. Each of the three also raises a shared counter, by
 * which that timed step finds out whether its way out is still the latest move. The touch tests
 * read the stand and the panel's space but change nothing.
 */
#include "game/overlays/ExitDialog.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/content/AssetManifest.h"
#include "engine/content/EditorFileLoader.h"
#include "engine/content/Timeline.h"
#include "engine/core/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"

#include <utility>

namespace {

constexpr const char* kDialogFile = "exitMenu.csb";
constexpr const char* kPanelPath = "bg";
constexpr const char* kYesPath = "bg/yes";
constexpr const char* kNoPath = "bg/no";
constexpr const char* kInAnimation = "exitIn";
constexpr const char* kOutAnimation = "exitOut";
constexpr int kKeyboardPriority = 3;
constexpr engine::Vec2 kDialogPosition{480, 320};
constexpr engine::Vec2 kDialogAnchor{0.5f, 0.5f};
constexpr float kDialogGlobalZOrder = 20;
// The dialog's animations are over by then; the overlays change their state at that moment.
constexpr double kSettleSeconds = 0.5;
// 0.5 s at 60 frames a second gives 30 frames, so this changes together with kSettleSeconds.
constexpr int kSettleFrames = 30; // at the timeline's 60 frames a second

const engine::RootPlacement kDialogPlacement{kDialogPosition, kDialogAnchor};
const engine::AssetDeclaration kAssets(
    "ExitDialog",
    {
        engine::AssetRequirement::nodeExists(kDialogFile, kPanelPath),
        engine::AssetRequirement::nodeExists(kDialogFile, kYesPath),
        engine::AssetRequirement::nodeExists(kDialogFile, kNoPath),
        engine::AssetRequirement::animationExists(kDialogFile, kInAnimation, kSettleFrames),
        engine::AssetRequirement::animationExists(kDialogFile, kOutAnimation, kSettleFrames),
        engine::AssetRequirement::nodeOutOfReach(kDialogFile, kYesPath, 0, kDialogPlacement),
        engine::AssetRequirement::nodeOutOfReach(kDialogFile, kNoPath, 0, kDialogPlacement),
    });

} // namespace

ExitDialog::ExitDialog(engine::Node& overlay, KeyHandler onKey) : m_overlay(overlay) {
    engine::EventListenerKeyboard* keyboard = engine::EventListenerKeyboard::create();
    keyboard->onKeyReleased = std::move(onKey);
    m_keyboard = engine::ScopedListener::withFixedPriority(
        engine::Director::instance().getEventDispatcher(), keyboard, kKeyboardPriority);

    m_root = engine::EditorFileLoader::createNode(kDialogFile);
    m_root->setPosition(kDialogPosition);
    m_root->setAnchorPoint(kDialogAnchor);
    m_root->setGlobalZOrder(kDialogGlobalZOrder);
    m_overlay.addChild(m_root, 0);

    m_timeline = engine::EditorFileLoader::createTimeline(kDialogFile);
    m_root->runAction(m_timeline);
    // Frame 0 is the closed pose, which matches the Away that m_stand starts with.
    m_timeline->gotoFrameAndPause(0);

    m_panel = m_root->getChildByPath(kPanelPath);
    m_yes = m_root->getChildByPath(kYesPath);
    m_no = m_root->getChildByPath(kNoPath);
    if (!hasButtons()) {
        engine::logError("%s lacks \"%s\", \"%s\" or \"%s\": the exit dialog's buttons do not "
                         "answer touches",
                         kDialogFile, kPanelPath, kYesPath, kNoPath);
    }
}

void ExitDialog::comeIn(std::function<void()> settled) {
    ++m_played;
    m_stand = Stand::In;
    m_timeline->play(kInAnimation, false);
    if (settled) {
        afterSettling(std::move(settled));
    }
}

void ExitDialog::showIn() {
    // Raising the count here makes a way out still under way leave the stand at In when its 0.5 s
    // are over.
    ++m_played;
    m_stand = Stand::In;
    m_timeline->gotoAnimationEndAndPause(kInAnimation);
}

void ExitDialog::goOut(std::function<void()> settled) {
    const unsigned played = ++m_played;
    m_stand = Stand::GoingOut;
    m_timeline->play(kOutAnimation, false);
    // With m_played at 4, goOut makes it 5 and keeps 5; if comeIn raises it to 6 within the 0.5 s,
    // 5 no longer matches and the stand stays In. settled runs in both cases and has to be
    // callable, since calling an empty std::function throws.
    afterSettling([this, played, settled = std::move(settled)] {
        if (m_played == played) {
            m_stand = Stand::Away;
        }
        settled();
    });
}

void ExitDialog::afterSettling(std::function<void()> then) {
    m_overlay.runAction(engine::Sequence::create({
        engine::DelayTime::create(kSettleSeconds),
        engine::CallFunc::create(std::move(then)),
    }));
}

// A null button gives false, but m_panel is used unchecked, so callers ask hasButtons first.
bool ExitDialog::hits(const engine::Node* button, engine::Vec2 location) const {
    // The buttons' boxes are in the panel's space.
    return button && button->getBoundingBox().containsPoint(m_panel->convertToNodeSpace(location));
}

bool ExitDialog::hitsNo(engine::Vec2 location) const {
    return hits(m_no, location);
}

bool ExitDialog::answersYes(engine::Vec2 location) const {
    // In covers the way in as well, since comeIn sets it before the animation has run.
    return m_stand == Stand::In && hits(m_yes, location);
}

#include "host/monkey/HandOverProbe.h"

#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/app/GameInspection.h"
#include "host/fingers/Gestures.h"
#include "host/fingers/NodeFinder.h"
#include "host/monkey/SeededRandom.h"
#include "host/run/GameRunner.h"

namespace host {

namespace {

// The countdown is 6 s; the input may come a little after it too.
constexpr int kLastFrame = 190;
// Frames from the dialog's coming to the first back key that takes it out, and between back
// keys while it is still up (the stored state settles 0.5 s after each).
constexpr int kMinCloseFrames = 15;
constexpr int kMaxCloseFrames = 90;
constexpr int kCloseRetryFrames = 20;
// A finger the autoplay leaves alone.
constexpr int kProbeFinger = GameRunner::kFingerCount - 1;

// The gameplay scene on screen whose loading overlay is up, or null.
engine::Scene* sceneHandingOver() {
    const engine::Director& director = engine::Director::instance();
    engine::Scene* scene = director.getRunningScene();
    if (director.isInTransition() || !inspect::isHandingOver(scene)) {
        return nullptr;
    }
    return scene;
}

} // namespace

void HandOverProbe::arm() {
    m_input = static_cast<Input>(m_random.weighted({2, 1, 1}));
    m_atFrame = m_random.between(0, kLastFrame);
    m_countdownFrame = -1;
    m_looked = false;
    m_scene = {};
    m_wentHome = false;
    m_closing = false;
}

std::optional<HandOverProbe::Input> HandOverProbe::afterFrame() {
    if (m_closing) {
        closeDialog();
        return std::nullopt;
    }
    if (m_input == Input::None) {
        return std::nullopt;
    }
    if (m_countdownFrame < 0) {
        const engine::Director& director = engine::Director::instance();
        const uint64_t tree = engine::Node::treeVersion();
        if (m_looked && tree == m_lookedAtTree && director.getRunningScene() == m_lookedAtScene &&
            director.isInTransition() == m_lookedInTransition) {
            return std::nullopt;
        }
        m_looked = true;
        m_lookedAtTree = tree;
        m_lookedAtScene = director.getRunningScene();
        m_lookedInTransition = director.isInTransition();
        m_scene = sceneHandingOver();
        m_countdownFrame = m_scene.get() ? 0 : -1;
        return std::nullopt;
    }
    ++m_countdownFrame;
    const engine::Director& director = engine::Director::instance();
    if (m_countdownFrame < m_atFrame) {
        return std::nullopt;
    }
    const Input input = m_input;
    m_input = Input::None;
    if (director.getRunningScene() != m_scene.get() || director.isInTransition()) {
        return std::nullopt; // the hand-over has gone meanwhile
    }
    if (input == Input::Back) {
        Gestures(m_runner).key(engine::KeyCode::KEY_BACK);
        m_closing = inspect::exitDialogUp();
        m_nextCloseFrame = m_countdownFrame + m_random.between(kMinCloseFrames, kMaxCloseFrames);
        return input;
    }
    engine::Node* home = m_scene.get()->getChildren().front()->getChildByName("home");
    if (!home) {
        return std::nullopt;
    }
    Finger& finger = m_runner.finger(kProbeFinger);
    finger.press(NodeFinder::centreOf(*home));
    finger.release();
    m_wentHome = true;
    return input;
}

void HandOverProbe::closeDialog() {
    const engine::Director& director = engine::Director::instance();
    if (!inspect::exitDialogUp() || director.getRunningScene() != m_scene.get()) {
        m_closing = false; // closed, or the scene has gone (what then is the invariants' to judge)
        return;
    }
    if (++m_countdownFrame < m_nextCloseFrame || director.isInTransition()) {
        return;
    }
    Gestures(m_runner).key(engine::KeyCode::KEY_BACK);
    m_nextCloseFrame = m_countdownFrame + kCloseRetryFrames;
}

} // namespace host

/*
 * Checks rules that must hold while the game is driven, and answers the first broken one as a
 * sentence, or an empty string. checkAll() runs the rules in a fixed order. It skips the walks
 * over the listeners while a stamp of version counts shows nothing relevant changed since they
 * last passed, and keeps its store readings until the store's change count moves. The rule about
 * going home is followed across calls: homeEndsOnTheMainMenu() starts a watch, and observe() ends
 * it when the player acts.
 */
#include "host/monkey/InvariantChecker.h"

#include "engine/core/Trace.h"
#include "engine/director/Director.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/GameInspection.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace host {

namespace {

// "Scene/MainMenu/play": the node's path of names from its root, unnamed nodes as their
// position among their parent's children ("#2").
std::string pathOf(const engine::Node& node) {
    std::string path;
    for (const engine::Node* n = &node; n; n = n->getParent()) {
        std::string part = n->getName();
        // A scene without a name goes by its trace name. Another unnamed root has no siblings to
        // be counted among, so its part stays empty.
        if (const auto* scene = dynamic_cast<const engine::Scene*>(n); scene && part.empty()) {
            part = scene->traceName();
        }
        if (part.empty() && n->getParent()) {
            const auto& siblings = n->getParent()->getChildren();
            for (size_t i = 0; i < siblings.size(); ++i) {
                if (siblings[i].get() == n) {
                    // Formatted: GCC 12 at -O3 sees a false overlap in `"#" + std::to_string(i)`.
                    char label[24];
                    std::snprintf(label, sizeof label, "#%zu", i);
                    part = label;
                }
            }
        }
        // Built from the node upwards, so each ancestor goes in front; the node's own part, the
        // first, gets no slash.
        path = path.empty() ? part : part + "/" + path;
    }
    return path;
}

// Answers the node itself when it has no parent, so a detached node never comes out as null.
const engine::Node* rootOf(const engine::Node& node) {
    const engine::Node* root = &node;
    while (root->getParent()) {
        root = root->getParent();
    }
    return root;
}

const char* typeName(engine::EventListener::Type type) {
    switch (type) {
    case engine::EventListener::Type::TouchOneByOne:
        return "touch";
    case engine::EventListener::Type::Keyboard:
        return "keyboard";
    case engine::EventListener::Type::Acceleration:
        return "acceleration";
    }
    return "?";
}

// The scene a change is on its way to: asked for and not started, or fading in.
engine::Scene* sceneOnItsWay() {
    // A pending scene wins over a fade: when one is asked for during a fade, it is where the
    // change ends up.
    const engine::Director& director = engine::Director::instance();
    if (engine::Scene* pending = director.getPendingScene()) {
        return pending;
    }
    const engine::TransitionFade* fade = director.getTransition();
    return fade ? fade->incomingScene() : nullptr;
}

// The scene that a change on its way leaves.
engine::Scene* sceneBeingLeft() {
    const engine::Director& director = engine::Director::instance();
    // The running scene is the one being left only until the transition starts. From then on the
    // fade knows it, even if another scene is pending.
    if (director.getPendingScene() && !director.isInTransition()) {
        return director.getRunningScene();
    }
    const engine::TransitionFade* fade = director.getTransition();
    return fade ? fade->outgoingScene() : nullptr;
}

// The running scene, either scene of a scene change, and the scene a replaceScene() waits to start.
std::array<const engine::Node*, 4> scenesInPlay() {
    // Entries may be null or name the same scene twice. Their order is fixed, so that two stamps
    // can be compared entry by entry.
    const engine::Director& director = engine::Director::instance();
    const engine::TransitionFade* fade = director.getTransition();
    return {
        director.getRunningScene(),
        fade ? fade->outgoingScene() : nullptr,
        fade ? fade->incomingScene() : nullptr,
        director.getPendingScene(),
    };
}

} // namespace

std::string InvariantChecker::listenersOnLiveScenes() {
    const std::array<const engine::Node*, 4> live = scenesInPlay();
    for (const engine::EventListener* listener :
         engine::Director::instance().getEventDispatcher().getListeners()) {
        // A listener with another priority is passed over here, whether or not it has a node.
        if (listener->getFixedPriority() != 0) {
            continue;
        }
        const engine::Node* node = listener->getSceneGraphNode();
        // This has to come before rootOf(), which needs a node.
        if (!node) {
            return std::string("listeners on live scenes: the ") + typeName(listener->getType()) +
                   " listener of a node that was destroyed is still registered";
        }
        const engine::Node* root = rootOf(*node);
        // The root is never null, so the empty entries of the array match nothing.
        if (std::find(live.begin(), live.end(), root) == live.end()) {
            // The root tells the two cases apart: a scene that has left play, or a tree that hangs
            // in no scene.
            const auto* scene = dynamic_cast<const engine::Scene*>(root);
            return std::string("listeners on live scenes: the ") + typeName(listener->getType()) +
                   " listener of " + pathOf(*node) + " is still registered, but " +
                   (scene ? "its scene is no longer in play" : "the node is in no scene's tree");
        }
    }
    return {};
}

std::string InvariantChecker::storeOpen() {
    return storeOpen(engine::SettingsStore::instance().isPersistent());
}

// Takes the reading as an argument so that checkAll() can pass the one it kept.
std::string InvariantChecker::storeOpen(bool persistent) {
    if (!persistent) {
        return "stored settings open: the store has no file (it was closed, or could not be "
               "opened and runs in memory)";
    }
    return {};
}

// Holds only while every finger is up, as a touch in progress is tracked and claimed rightly. The
// director's count is looked at first, then the claims of each listener, since a claim can be
// there with no touch tracked.
std::string InvariantChecker::noStuckFinger() {
    const engine::Director& director = engine::Director::instance();
    if (const size_t touches = director.getActiveTouchCount(); touches > 0) {
        return "no stuck finger: every finger is up, but the director still tracks " +
               std::to_string(touches) + (touches == 1 ? " touch" : " touches");
    }
    for (const engine::EventListener* listener :
         engine::Director::instance().getEventDispatcher().getListeners()) {
        if (listener->getType() != engine::EventListener::Type::TouchOneByOne) {
            continue;
        }
        // The type test above is what makes this static cast valid.
        const auto* touch = static_cast<const engine::EventListenerTouchOneByOne*>(listener);
        if (touch->getClaimedTouchCount() > 0) {
            const engine::Node* node = touch->getSceneGraphNode();
            // A listener without a node is named by its priority instead.
            return "no stuck finger: every finger is up, but the touch listener of " +
                   (node ? pathOf(*node)
                         : std::string("fixed priority ") +
                               std::to_string(touch->getFixedPriority())) +
                   " still holds a claim on a touch";
        }
    }
    return {};
}

std::string InvariantChecker::exitDialogShownWhileTouchesBlocked() {
    return exitDialogShownWhileTouchesBlocked(inspect::touchesHeldByExitOverlay());
}

// Blocked touches are in order while the dialog is shown; the rule breaks when a gameplay scene
// has its overlay away or has none.
std::string InvariantChecker::exitDialogShownWhileTouchesBlocked(bool touchesBlocked) {
    if (!touchesBlocked) {
        return {};
    }
    const engine::Scene* shown = engine::Director::instance().getRunningScene();
    const std::optional<inspect::ExitOverlay> overlay = inspect::exitOverlayOfGamePlay(shown);
    if (!overlay || *overlay == inspect::ExitOverlay::Shown) {
        return {}; // not a gameplay scene, or its dialog is there
    }
    return "exit dialog shown while touches are blocked: \"touchStateParentScene\" is set in " +
           shown->traceName() + ", but " +
           (*overlay == inspect::ExitOverlay::Away ? "its exit dialog is away"
                                                   : "it has no exit overlay") +
           ": the scene ignores every touch with nothing on screen to say why";
}

// Without a watch, a main menu on its way out of a gameplay scene starts one. While it lasts, no
// scene but that menu may be on its way. If gameplay goes to the menu and then a new scene is
// asked for with no touch or key between, the rule is broken.
std::string InvariantChecker::homeEndsOnTheMainMenu() {
    engine::Scene* coming = sceneOnItsWay();
    const engine::Scene* menu = m_mainMenuAfterHome.get();
    if (!menu) {
        // The call that starts the watch judges nothing yet.
        if (inspect::isMainMenu(coming) && inspect::isGamePlay(sceneBeingLeft())) {
            m_mainMenuAfterHome = coming;
        }
        return {};
    }
    // Nothing on its way, or still the menu itself: the watch goes on.
    if (!coming || coming == menu) {
        return {};
    }
    const bool menuShown = engine::Director::instance().getRunningScene() == menu;
    std::string broken = "home ends on the main menu: after home, " + coming->traceName() +
                         (menuShown ? " replaces the main menu" : " is asked for before it") +
                         " without the player acting on the main menu";
    // The watch ends with the report, so the same change is not reported again.
    m_mainMenuAfterHome = {};
    return broken;
}

void InvariantChecker::observe(const engine::TraceEvent& event) {
    const engine::Scene* menu = m_mainMenuAfterHome.get();
    if (!menu) {
        return;
    }
    // A touch counts from its beginning only: the end of one begun before the menu came up is no
    // act on the menu.
    const bool acts = (event.kind == "touch" && event.field("phase").asString() == "began") ||
                      event.kind == "key";
    const engine::Director& director = engine::Director::instance();
    // Input during a fade does not count either, as the menu has to be the running scene with no
    // transition under way. Once the player has acted there, a next scene is allowed.
    if (acts && !director.isInTransition() && director.getRunningScene() == menu) {
        m_mainMenuAfterHome = {};
    }
}

InvariantChecker::Stamp InvariantChecker::stampNow() {
    return {engine::EventDispatcher::listenersVersion(), engine::EventDispatcher::claimsMade(),
            engine::Node::treeVersion(), scenesInPlay()};
}

// The claims count is left out of the comparison, because this rule does not read claims.
std::string InvariantChecker::listenersOnLiveScenesUnlessUnchanged(const Stamp& now) {
    // Which tree each listener's node is in, and which scenes are in play.
    if (m_listenersHeldAt && m_listenersHeldAt->listeners == now.listeners &&
        m_listenersHeldAt->tree == now.tree && m_listenersHeldAt->live == now.live) {
        return {};
    }
    std::string broken = listenersOnLiveScenes();
    // Only a pass is remembered. After a failure the next call walks the listeners again, so a
    // rule that stays broken is reported each time.
    m_listenersHeldAt = broken.empty() ? std::optional<Stamp>(now) : std::nullopt;
    return broken;
}

std::string InvariantChecker::noStuckFingerUnlessUnchanged(const Stamp& now) {
    // Claims are only ever made by a dispatch (a claim given back leaves no claim to find), and
    // a listener that comes back with its old claims is a listener added.
    if (m_claimsHeldAt && m_claimsHeldAt->listeners == now.listeners &&
        m_claimsHeldAt->claims == now.claims &&
        engine::Director::instance().getActiveTouchCount() == 0) {
        return {};
    }
    std::string broken = noStuckFinger();
    m_claimsHeldAt = broken.empty() ? std::optional<Stamp>(now) : std::nullopt;
    return broken;
}

// Reads the store again only when its change count differs from the kept one or nothing is kept
// yet. The reference points into m_store, so a later call may change what it shows.
const InvariantChecker::StoreReading& InvariantChecker::storeNow() {
    const engine::SettingsStore& store = engine::SettingsStore::instance();
    // Counted before the reads: a change made meanwhile moves the count past the one kept.
    const uint64_t changes = store.changeCount();
    if (!m_store || m_store->changes != changes) {
        m_store = StoreReading{changes, store.isPersistent(), inspect::touchesHeldByExitOverlay()};
    }
    return *m_store;
}

// A rule runs only if those before it held, so the watch for going home does not advance in a call
// where another rule broke. With a finger down, the stuck finger rule is left out and the others
// still run.
std::string InvariantChecker::checkAll(bool fingersUp) {
    // One stamp, taken before the checks, serves both listener rules; a change made after it shows
    // as a difference next time.
    const Stamp now = stampNow();
    std::string broken = listenersOnLiveScenesUnlessUnchanged(now);
    const StoreReading& store = storeNow();
    if (broken.empty()) {
        broken = storeOpen(store.persistent);
    }
    if (broken.empty() && fingersUp) {
        broken = noStuckFingerUnlessUnchanged(now);
    }
    if (broken.empty()) {
        broken = exitDialogShownWhileTouchesBlocked(store.touchesBlocked);
    }
    if (broken.empty()) {
        broken = homeEndsOnTheMainMenu();
    }
    return broken;
}

} // namespace host

#pragma once

#include "engine/core/RefPtr.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class Node;
class Scene;
struct TraceEvent;
} // namespace engine

namespace host {

// The invariants that hold between any two inputs and frames of a game that survives what is
// done to it. Each check answers "" when its invariant holds, else one line that names the
// invariant and what broke it. The checks only read; main thread only.
//
// Most invariants are a matter of the moment (the static checks). One needs a memory of what
// came before, kept by an instance fed with every trace event: what home set off.
class InvariantChecker {
public:
    // Every listener registered at a node's scene-graph priority belongs to a node of a scene
    // still in play: the running scene, either scene of a scene change, or the scene a
    // replaceScene() waits to start. A listener on a node removed from its tree, or on a scene
    // that has gone but is kept alive, would answer input for a screen the player left.
    [[nodiscard]] static std::string listenersOnLiveScenes();
    // The stored settings are open on their file (not the in-memory store a failed open or a
    // close leaves). What they answer is the SettingsWitness's to check.
    [[nodiscard]] static std::string storeOpen();
    // The same, for what isPersistent() answered beforehand.
    [[nodiscard]] static std::string storeOpen(bool persistent);
    // Once every finger is off the screen, the director tracks no touch and no registered touch
    // listener still holds a claim on one.
    [[nodiscard]] static std::string noStuckFinger();

    // While the overlay touch block ("touchStateParentScene") is set and a gameplay scene is on
    // screen, that scene's exit dialog is on screen too: coming in, in, or going out. A block
    // without its dialog leaves a scene that ignores every touch, home included, and shows
    // nothing to say why.
    [[nodiscard]] static std::string exitDialogShownWhileTouchesBlocked();
    // The same, for a block read beforehand.
    [[nodiscard]] static std::string exitDialogShownWhileTouchesBlocked(bool touchesBlocked);

    // Once a gameplay scene has asked for the main menu (its home button, or the last scene's
    // way home), the next screen is that main menu, and no other scene is asked for until the
    // player acts on it (a touch begins or a key is released while it is on) or the host
    // changes the scene itself (hostChangesScene).
    [[nodiscard]] std::string homeEndsOnTheMainMenu();
    // Every trace event, as it happens (the player's touches and keys).
    void observe(const engine::TraceEvent& event);
    // The host is about to change the scene itself; what home set off is over.
    void hostChangesScene() { m_mainMenuAfterHome = {}; }

    // The checks above, the first that fails; the finger check only when `fingersUp`. The walks
    // of every listener are left out while nothing they read has changed since they last held
    // (see Stamp): the answer is the same, without the walk after every frame. What the checks
    // read of the stored settings is read again only once the store has changed.
    [[nodiscard]] std::string checkAll(bool fingersUp);

private:
    // What the listener walks read, as counters and the scenes in play: equal stamps, equal
    // answers. Listeners are added and removed, touches claimed, trees reshaped and scenes
    // changed only where a counter moves or a scene pointer differs.
    struct Stamp {
        uint64_t listeners = 0;
        uint64_t claims = 0;
        uint64_t tree = 0;
        std::array<const engine::Node*, 4> live{};
    };
    [[nodiscard]] static Stamp stampNow();
    std::string listenersOnLiveScenesUnlessUnchanged(const Stamp& now);
    std::string noStuckFingerUnlessUnchanged(const Stamp& now);

    // What the checks read of the store, as of one SettingsStore::changeCount().
    struct StoreReading {
        uint64_t changes = 0;
        bool persistent = false;
        bool touchesBlocked = false;
    };
    const StoreReading& storeNow();

    // The stamps at which each walk last found nothing, if it did.
    std::optional<Stamp> m_listenersHeldAt;
    std::optional<Stamp> m_claimsHeldAt;
    std::optional<StoreReading> m_store;
    // The main menu a gameplay scene asked for, until the player acts on it; null otherwise.
    engine::WeakPtr<engine::Scene> m_mainMenuAfterHome;
};

} // namespace host

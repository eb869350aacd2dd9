#pragma once

#include "engine/content/AssetCheck.h"
#include "engine/content/Timeline.h"
#include "engine/core/Create.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/scenes/base/loadAd.h"

#include <initializer_list>
#include <string>
#include <vector>

class exitMenu;

// How a gameplay scene answers a touch before its own steps see it.
enum class TouchFeedback {
    ClickAndTrail, // click burst at the finger, trail that follows a claimed touch
    ClickOnly,     // click burst only
    None,
};

// Which touches that reach a scene's own steps are claimed (and so get moves and ends).
enum class TouchClaim {
    Always,     // every one
    PickUpOnly, // only a touch that picked up something draggable
    Never,      // none: moves and ends never arrive
};

// What tells the thirteen gameplay scenes apart in the shared skeleton.
struct GamePlaySetup {
    const char* editorFile;
    TouchFeedback feedback;
    TouchClaim claims;
    const char* nextParticle;      // the root's particle node restarted at completion; null: none
    int loadingArgument;           // handed to the loading overlay (which ignores it)
    engine::Scene* (*nextScene)(); // the next scene's factory; null: the chain ends here
};

// The skeleton that every gameplay scene shares: creation, entry, the touch prologue, the home
// button, the next indicator, the completion step and the hand-over through the loading
// overlay. A scene class holds only its own content: its setup, its step flags, its intro and
// its touch steps (the hooks below).
//
// Everything built at creation is held by the scene until entry adds it to the layer: the
// release pool is drained at the end of every frame, and a scene is entered a few frames after
// it is created (halfway through the fade).
class GamePlayScene : public loadAd {
public:
    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onAcceleration(engine::Acceleration* /*acceleration*/, engine::Event* /*event*/) override {
    }

    [[nodiscard]] engine::Node* getSceneRoot() const { return m_root.get(); }
    [[nodiscard]] engine::Timeline* getSceneTimeline() const { return m_timeline.get(); }
    [[nodiscard]] const GamePlaySetup& getSetup() const { return m_setup; }
    // The exit overlay made on entry; null before.
    [[nodiscard]] exitMenu* getExitOverlay() const { return m_exitOverlay; }

    // What the skeleton itself needs of a scene's editor file: the hidden next indicator (but in
    // a scene without a hand-over) and the next particle node, when the scene has them.
    static std::vector<engine::AssetRequirement> skeletonAssetsOf(const GamePlaySetup& setup);

protected:
    explicit GamePlayScene(const GamePlaySetup& setup) : m_setup(setup) {}

    // ---- the scene's own content ----
    // What a scene adds on entry, after the scene root and before the advert request (most
    // scenes add nothing).
    virtual void addEntryContent() {}
    // The advert request on entry: an interstitial; one scene asks for a video instead.
    virtual void requestAdvert();
    // When the transition has finished.
    virtual void playIntro() = 0;
    // A touch that passed the prologue, at `location` in the layer's space. Returns whether it
    // picked up something draggable (what TouchClaim::PickUpOnly claims).
    virtual bool touchSteps(engine::Vec2 location) = 0;
    // Moves and ends of a claimed touch, after the skeleton's feedback. A touch that meets the
    // overlay touch block gets its end at once instead (a let-go that fits nothing), and
    // nothing more of it after that.
    virtual void touchMovedSteps(engine::Vec2 /*location*/) {}
    virtual void touchEndedSteps(engine::Vec2 /*location*/) {}

    // ---- what the skeleton offers the scenes ----
    // Every node and animation a scene uses is looked up through these, never on the tree
    // itself: an editor file of a broken install may lack any of them.
    // A direct child of the scene root, by name. Never null: a node the file lacks is reported
    // once (one error line naming the editor file and the node) and stood in for by a hidden,
    // empty node far off the screen, so the scene runs on and a step that needs a touch on it
    // can never be done.
    [[nodiscard]] engine::Node* node(const std::string& name) const;
    // The child `child` of the root's child `parent`, stood in for the same way.
    [[nodiscard]] engine::Node* node(const std::string& parent, const std::string& child) const;
    [[nodiscard]] engine::Timeline& timeline() const { return *m_timeline; }
    // Plays a named animation of the scene timeline. One the file lacks changes nothing and is
    // reported once, naming the editor file and the animation.
    void play(const std::string& animation, bool loop = false);
    // Runs a sequence on the scene layer (cancelled by the home button and the hand-over).
    void runSteps(std::initializer_list<engine::Action*> steps);
    void runSteps(const std::vector<engine::Action*>& steps);
    void restartSuccessSparkle();
    // The cheer of a finished scene: "sounds/cheer.mp3" and the success sparkle restarted.
    void cheer();
    // Shows the next indicator; from then on a touch on it hands over to the next scene.
    void completionStep();
    // Leaves at once for a new scene from `factory`, as the home button does: every event
    // listener removed, the layer's sequences and all effects stopped, the selection sound, the
    // fade. A touch that leaves the scene this way is not claimed. A scene leaves once: after
    // that (home, or the hand-over) nothing of it asks for another scene, though what runs on
    // its nodes and overlays goes on until the fade's midpoint.
    void leaveFor(engine::Scene* (*factory)());
    // The scene's counter of strokes or taps; zero at creation.
    int m_counter = 0;

private:
    void buildListeners();
    void buildParticles();
    void placeParticles();
    void lookUpDeclaredNodes() const;
    [[nodiscard]] engine::Vec2 layerLocation(engine::Touch* touch) const;
    void showFeedback(engine::Vec2 location);
    void stopFeedback();
    [[nodiscard]] static bool overlayOwnsInput();
    // Lets the claimed touch go if the overlay touch block is set (or was, earlier in this
    // touch); answers whether it is let go, and so must reach none of the scene's steps.
    bool letGoUnderOverlay(engine::Vec2 location);
    // The first step of leaving; false when the scene has already left.
    bool endPendingWork();
    void handOver();
    // Once the countdown is over and no exit dialog is up, the hand-over's call-back.
    void handOverIfDue();
    void leaveForNextScene();

    GamePlaySetup m_setup;
    bool m_left = false;
    // The loading overlay's countdown is over; the scene goes as soon as the exit dialog allows.
    bool m_handOverDue = false;
    bool m_touchLetGo = false; // the claimed touch met the overlay touch block
    engine::RefPtr<engine::EventListenerTouchOneByOne> m_touchListener;
    exitMenu* m_exitOverlay = nullptr;
    engine::RefPtr<engine::Node> m_root;
    engine::RefPtr<engine::Sprite> m_homeButton;
    engine::RefPtr<engine::Sprite> m_nextButton;
    engine::RefPtr<engine::Timeline> m_timeline;
    engine::RefPtr<engine::Timeline> m_secondTimeline;
    engine::RefPtr<engine::Sprite> m_rateButton;
    engine::RefPtr<engine::ParticleSystem> m_click;
    engine::RefPtr<engine::ParticleSystem> m_trail;
    engine::RefPtr<engine::ParticleSystem> m_sparkle;
    engine::RefPtr<engine::ParticleSystem> m_successSparkle;
};

// The scene factory every scene class offers: T::createScene() wraps a new layer from T::create()
// (engine::create<T>(), null on failure) in a new engine scene.
template <class T> engine::Scene* createGamePlayScene() {
    engine::Scene* scene = engine::Scene::create();
    if (T* layer = T::create()) {
        scene->addChild(layer);
    }
    return scene;
}

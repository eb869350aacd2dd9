#pragma once

#include "game/scenes/play/GamePlayScene.h"

// The kinds of gameplay scene, as their setups tell them apart, the kinds that several scenes
// share each said once; a scene adds its editor file and the scene it hands over to (setupOf).
namespace shared_setups {

// A scene's setup but for its editor file and its next scene (GamePlaySetup says what each value
// means).
struct SetupKind {
    TouchFeedback feedback;
    TouchClaim claims;
    const char* nextParticle;
    int loadingArgument;
};

// A tap station of wheels, switches and buttons: a click burst at the finger, no touch ever
// claimed.
inline constexpr SetupKind kTapStation{TouchFeedback::ClickOnly, TouchClaim::Never, "nextParticle",
                                       5};
// A scene whose pieces are fitted under hint hands (the pipes, the jars): no touch feedback,
// and only a touch that picks a piece up is claimed.
inline constexpr SetupKind kFittingUnderHands{TouchFeedback::None, TouchClaim::PickUpOnly,
                                              "ParticleNext", 5};
// A scene in which butter is boxed (the butters, the boxes): a click burst and a trail, every
// touch claimed.
inline constexpr SetupKind kBoxing{TouchFeedback::ClickAndTrail, TouchClaim::Always, "nextParticle",
                                   5};

// The setup of the scene of `editorFile`, of the kind `shared`, which hands over to `nextScene`.
constexpr GamePlaySetup setupOf(const SetupKind& shared, const char* editorFile,
                                engine::Scene* (*nextScene)()) {
    return {.editorFile = editorFile,
            .feedback = shared.feedback,
            .claims = shared.claims,
            .nextParticle = shared.nextParticle,
            .loadingArgument = shared.loadingArgument,
            .nextScene = nextScene};
}

} // namespace shared_setups

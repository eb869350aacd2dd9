#include "game/scenes/play/GamePlaySceneSixteen.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// The truck is armed when its hint loops; one tap sends it off. At the end dialogue (its voice
// heard, its buttons shaking) "refresh" starts the scene again once; in the fresh scene "home"
// in the dialogue returns to a new main menu, where the chain's play ends.
const PlaybookRegistration kPlaybook{
    Playbook{"GamePlaySceneSixteen",
             {waitFor(looping("handIndi")), tap("truck"),
              waitFor(effect("sounds/plenwick/have_so_much_funn.mp3")), tap("dialogue/refresh"),
              waitFor(entered("GamePlaySceneSixteen")), waitFor(looping("handIndi")), tap("truck"),
              waitFor(effect("sounds/plenwick/have_so_much_funn.mp3")), tap("dialogue/home"),
              waitFor(entered("MainMenu"))},
             &GamePlaySceneSixteen::createScene}};
} // namespace
} // namespace host

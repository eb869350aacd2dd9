#include "game/scenes/play/GamePlaySceneSixteen.h"
#include "host/PlaybookRegistry.h"

namespace host {
namespace {
// The truck is armed when its hint loops; one tap sends it off. The chain's play ends at the end
// dialogue, once its voice is heard and its buttons shake.
const PlaybookRegistration kPlaybook{
    Playbook{"GamePlaySceneSixteen",
             {waitFor(looping("handIndi")), tap("truck"),
              waitFor(effect("sounds/plenwick/have_so_much_funn.mp3"))},
             &GamePlaySceneSixteen::createScene}};
} // namespace
} // namespace host

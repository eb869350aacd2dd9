#include "game/scenes/play/GamePlaySceneFourteen.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// Each box is armed when its hint loops; its butter is dragged onto the box's front, where it
// drops as soon as they touch.
const PlaybookRegistration kPlaybook{Playbook{
    "GamePlaySceneFourteen",
    {waitFor(looping("handIndi1")), drag("butter1", "box1Front"), waitFor(looping("handIndi2")),
     drag("butter2", "box2Front"), waitFor(visible("nextIndi")), tap("nextIndi")},
    &GamePlaySceneFourteen::createScene}};
} // namespace
} // namespace host

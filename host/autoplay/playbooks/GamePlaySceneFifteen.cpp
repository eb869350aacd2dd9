#include "game/scenes/play/GamePlaySceneFifteen.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// Each box is armed when its hint loops; it is dragged onto the big box, where it is packed as
// soon as they touch.
const PlaybookRegistration kPlaybook{Playbook{
    "GamePlaySceneFifteen",
    {waitFor(looping("handIndi1")), drag("butterBox1", "boxFront"), waitFor(looping("handIndi2")),
     drag("butterBox2", "boxFront"), waitFor(looping("handIndi3")), drag("butterBox3", "boxFront"),
     waitFor(visible("nextIndi")), tap("nextIndi")},
    &GamePlaySceneFifteen::createScene}};
} // namespace
} // namespace host

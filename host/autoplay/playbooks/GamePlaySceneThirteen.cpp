#include "game/scenes/play/GamePlaySceneThirteen.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// A looping hint shows each wheel and the first press of each switch; the hand that appears
// beside a switch shows its second press.
const PlaybookRegistration kPlaybook{Playbook{
    "GamePlaySceneThirteen",
    {waitFor(looping("handAni1")), tap("wheel1"), waitFor(looping("handAni2")), tap("wheel2"),
     waitFor(looping("handIndi3")), tap("off1"), waitFor(visible("handPa1")), tap("off1"),
     waitFor(looping("handIndi4")), tap("off2"), waitFor(visible("handPa2")), tap("off2"),
     waitFor(looping("handIndi5")), tap("off3"), waitFor(visible("handPa3")), tap("off3"),
     waitFor(visible("nextIndi")), tap("nextIndi")},
    &GamePlaySceneThirteen::createScene}};
} // namespace
} // namespace host

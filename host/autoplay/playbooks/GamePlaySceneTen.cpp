#include "game/scenes/play/GamePlaySceneTen.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// Each wheel's and switch's hint loops while its step waits.
const PlaybookRegistration kPlaybook{Playbook{
    "GamePlaySceneTen",
    {waitFor(looping("handAni1")), tap("wheel1"), waitFor(looping("handAni2")), tap("wheel2"),
     waitFor(looping("handAniBtn1")), tap("off1"), waitFor(looping("handAni3")), tap("wheel3"),
     waitFor(looping("handAni4")), tap("wheel4"), waitFor(looping("handAniBtn2")), tap("off2"),
     waitFor(looping("handAni5")), tap("wheel5"), waitFor(visible("nextIndi")), tap("nextIndi")},
    &GamePlaySceneTen::createScene}};
} // namespace
} // namespace host

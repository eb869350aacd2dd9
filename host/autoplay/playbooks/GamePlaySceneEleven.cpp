#include "game/scenes/play/GamePlaySceneEleven.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// Each wheel's and button's hint loops while its step waits; the motor wheel is "wheel6".
const PlaybookRegistration kPlaybook{Playbook{
    "GamePlaySceneEleven",
    {waitFor(looping("handAni1")), tap("wheel1"), waitFor(looping("handAni2")), tap("wheel2"),
     waitFor(looping("handAni3")), tap("btn1"), waitFor(looping("handAni4")), tap("wheel3"),
     waitFor(looping("handAni5")), tap("btn2"), waitFor(looping("handAni6")), tap("wheel6"),
     waitFor(looping("handAni7")), tap("wheel4"), waitFor(visible("nextIndi")), tap("nextIndi")},
    &GamePlaySceneEleven::createScene}};
} // namespace
} // namespace host

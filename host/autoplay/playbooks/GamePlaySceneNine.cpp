#include "game/scenes/play/GamePlaySceneNine.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// Each wheel's hint loops while its turn waits; the third wheel is turned twice.
const PlaybookRegistration kPlaybook{Playbook{
    "GamePlaySceneNine",
    {waitFor(looping("ani1")), tap("wheel1"), waitFor(looping("ani2")), tap("wheel2"),
     waitFor(looping("ani3")), tap("wheel3"), waitFor(looping("ani4")), tap("wheel4"),
     waitFor(looping("ani5")), tap("wheel3"), waitFor(visible("nextIndi")), tap("nextIndi")},
    &GamePlaySceneNine::createScene}};
} // namespace
} // namespace host

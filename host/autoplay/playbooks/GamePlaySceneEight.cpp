#include "game/scenes/play/GamePlaySceneEight.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// The jar's hint loops before each of its four pours, then each wheel's hint before its turn.
const PlaybookRegistration kPlaybook{Playbook{
    "GamePlaySceneEight",
    {waitFor(looping("jar1Indi")), tap("jar"), waitFor(looping("jar1Indi")), tap("jar"),
     waitFor(looping("jar1Indi")), tap("jar"), waitFor(looping("jar1Indi")), tap("jar"),
     waitFor(looping("wheel1Ani")), tap("wheel1"), waitFor(looping("wheel2Ani")), tap("wheel2"),
     waitFor(looping("wheel3Ani")), tap("wheel3"), waitFor(visible("nextIndi")), tap("nextIndi")},
    &GamePlaySceneEight::createScene}};
} // namespace
} // namespace host

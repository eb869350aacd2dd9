#include "game/scenes/play/GamePlaySceneSix.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// The handle opens the door; each jar is dragged onto its own drop area ("rect1" to "rect4");
// once the truck is full the handle closes it, the truck drives off, and the small truck's hint
// loops until it is tapped.
const PlaybookRegistration kPlaybook{Playbook{
    "GamePlaySceneSix",
    {waitFor(looping("ani2")), tap("handle"), waitFor(visible("handP1")), drag("jar1", "rect1"),
     waitFor(visible("handP1")), drag("jar2", "rect2"), waitFor(visible("handP1")),
     drag("jar3", "rect3"), waitFor(visible("handP1")), drag("jar4", "rect4"),
     waitFor(played("closeHandAni")), tap("handle"), waitFor(looping("smallHandIndi")),
     tap("miniTruckRect"), waitFor(visible("nextIndi")), tap("nextIndi")},
    &GamePlaySceneSix::createScene}};
} // namespace
} // namespace host

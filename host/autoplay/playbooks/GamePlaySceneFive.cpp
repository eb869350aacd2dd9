#include "game/scenes/play/GamePlaySceneFive.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// The shaking hand shows that pipes wait; each pipe is dragged up into the inlet ("rect"), where
// it fits as soon as the finger enters. The last one starts the machine.
const PlaybookRegistration kPlaybook{
    Playbook{"GamePlaySceneFive",
             {waitFor(visible("hand1")), drag("leftPipe", "rect"), waitFor(visible("hand1")),
              drag("centerPipe", "rect"), waitFor(visible("hand1")), drag("rightPipe", "rect"),
              waitFor(played("ani2")), waitFor(visible("nextIndi")), tap("nextIndi")},
             &GamePlaySceneFive::createScene}};
} // namespace
} // namespace host

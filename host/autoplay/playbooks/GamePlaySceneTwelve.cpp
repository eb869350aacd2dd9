#include "game/scenes/play/GamePlaySceneTwelve.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// Each handle's and grinder pipe's indicator loops while its step waits.
const PlaybookRegistration kPlaybook{
    Playbook{"GamePlaySceneTwelve",
             {waitFor(looping("indi1")), tap("wheel1"), waitFor(looping("indi2")), tap("wheel2"),
              waitFor(looping("indi3")), tap("wheel3"), waitFor(looping("indi4")), tap("wheel4"),
              waitFor(looping("btnIndi1")), tap("grinder_pipe1"), waitFor(looping("btnIndi2")),
              tap("grinder_pipe2"), waitFor(looping("btnIndi3")), tap("grinder_pipe3"),
              waitFor(visible("nextIndi")), tap("nextIndi")},
             &GamePlaySceneTwelve::createScene}};
} // namespace
} // namespace host

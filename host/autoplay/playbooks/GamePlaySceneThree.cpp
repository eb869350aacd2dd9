#include "game/scenes/play/GamePlaySceneThree.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// The hint at the door loops once the door is armed; one touch lets the cows out.
const PlaybookRegistration kPlaybook{Playbook{
    "GamePlaySceneThree",
    {waitFor(looping("handIndi")), tap("rect"), waitFor(visible("nextIndi")), tap("nextIndi")},
    &GamePlaySceneThree::createScene}};
} // namespace
} // namespace host

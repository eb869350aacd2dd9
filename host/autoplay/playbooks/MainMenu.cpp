#include "game/scenes/front/MainMenu.h"
#include "host/autoplay/PlaybookRegistry.h"

namespace host {
namespace {
// "play" takes the player into the first gameplay scene.
const PlaybookRegistration kPlaybook{
    Playbook{"MainMenu", {waitFor(visible("play")), tap("play")}, &MainMenu::createScene}};
} // namespace
} // namespace host

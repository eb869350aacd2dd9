// Planted: a game file that includes a host header. Compiled against the game library's
// include roots (layers.layers_game_includes_host), it must fail on the missing header.
#include "game/app/AppDelegate.h"
#include "host/run/RunContext.h"

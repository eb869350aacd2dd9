// Planted: an engine file that includes a game header. Compiled against the engine's include
// roots (layers.layers_engine_includes_game), it must fail on the missing header.
#include "engine/core/Log.h"
#include "game/app/AppDelegate.h"

// A planted fault for the layer check (cmake/DairyLayers.cmake), never compiled: the engine
// reaching up into the game.
#pragma once
#include "game/Planted.h"

// A planted fault for the layer check (cmake/DairyLayers.cmake), never compiled: the game
// reaching into the host by a relative path.
#pragma once
#include "../host/Planted.h"

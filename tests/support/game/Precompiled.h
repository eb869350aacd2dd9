#pragma once

// The precompiled header of the game areas' test programs: the engine areas' one, and the
// game's settled headers and the harness that nearly every game test file parses. The same
// rules hold (tests/support/engine/Precompiled.h): no file includes this one, nothing of host/,
// and nothing that reads a macro only some programs set (so not support/game/JavaSide.h).

#include "game/app/AppDelegate.h"
#include "game/app/StoredKeys.h"
#include "game/bridge/Messages.h"
#include "game/bridge/NDKHelper.h"
#include "support/engine/Precompiled.h"
#include "support/game/GameTest.h"
#include "support/game/ScreenTest.h"
#include "support/game/StepSceneTest.h"

#include <jansson.h>

#pragma once

// The headers that nearly every test file of an engine area parses: GoogleTest, the standard
// library and the engine's settled headers. The build compiles them once (the precompiled
// header of the test programs, tests/CMakeLists.txt) and hands the result to every test file
// in place of parsing them again. No file includes this one: each keeps its own includes and
// compiles as well without it. Only what every program that links the engine may include
// belongs here (nothing of game/ or host/), and nothing that reads a macro one program sets
// and another does not (DAIRY_WITH_JVM, DAIRY_WITH_WINDOW): such a header would give each
// program a different text, which a shared precompiled header cannot be.

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/content/CsbCache.h"
#include "engine/content/FileUtils.h"
#include "engine/content/PngImage.h"
#include "engine/content/Timeline.h"
#include "engine/core/Geometry.h"
#include "engine/core/ProcessEnd.h"
#include "engine/core/RefPtr.h"
#include "engine/core/ReleasePool.h"
#include "engine/core/Trace.h"
#include "engine/core/Value.h"
#include "engine/director/Application.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/input/KeyCode.h"
#include "engine/jni/JniHelper.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "engine/storage/SettingsStore.h"
#include "support/engine/EngineTest.h"
#include "support/engine/Frames.h"
#include "support/engine/LogCapture.h"
#include "support/engine/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

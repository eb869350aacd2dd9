#pragma once

#include "engine/audio/AudioBackend.h"
#include "engine/core/Geometry.h"
#include "engine/render/WindowFrontEnd.h"

#include <memory>
#include <string>

namespace engine {

// What the window module (libdairywindow.so: the SDL2 window and the SDL2_mixer sound) offers
// the program that opens it. The module is the only part of the build that links SDL, so a
// program that never opens a window never loads SDL, its display clients or its sound
// libraries. It takes the engine from the game library already loaded (it links it, never a
// copy of its own), so the window, the director and the audio engine are the process's one set.
//
// The program dlopens the module and looks up kWindowModuleEntry, a function answering this
// table; the module stays loaded until the process ends.
struct WindowModule {
    // A window of `frameSize` pixels titled `title`; null with one error line and `error` set
    // when it cannot be opened (see SdlWindowFrontEnd::open).
    std::unique_ptr<WindowFrontEnd> (*openWindow)(const std::string& title, Size frameSize,
                                                  std::string* error);
    // The machine's sound device as the audio engine's back end; null with one error line and
    // `error` set when there is none (see SdlMixerBackend::create).
    std::unique_ptr<AudioBackend> (*openSound)(std::string* error);
};

// The module's one exported name: `const WindowModule* dairy_window_module()`.
inline constexpr const char* kWindowModuleEntry = "dairy_window_module";
using WindowModuleEntry = const WindowModule* (*)();

} // namespace engine

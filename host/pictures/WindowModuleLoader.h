#pragma once

#include "engine/render/WindowModule.h"

#include <string>
#include <vector>

namespace host {

// Opens the window module (libdairywindow.so, the SDL window and sound) for `dairy window`, the
// one command that needs it; every other command runs without SDL loaded.
//
// The module is looked for next to the running `dairy` only, never through the current folder,
// LD_LIBRARY_PATH or any other variable: installed, PREFIX/bin/dairy opens
// PREFIX/lib/libdairywindow.so; in a build folder, build/dairy opens build/libdairywindow.so.
// Once opened it stays loaded until the process ends.
class WindowModuleLoader {
public:
    static constexpr const char* kFileName = "libdairywindow.so";

    // The places tried, in order, for a `dairy` in `executableFolder`.
    [[nodiscard]] static std::vector<std::string> places(const std::string& executableFolder);

    // The module of this process, opened on the first call. Null with `error` saying why: a
    // build without SDL2 and SDL2_mixer, no module at any of places(), or one that cannot be
    // loaded (the loader's reason, naming the file).
    [[nodiscard]] static const engine::WindowModule* load(std::string& error);
};

} // namespace host

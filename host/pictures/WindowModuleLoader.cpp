/*
 * Finds the window module beside the executable, loads it and hands out its function table. load()
 * does this once per process; open() tries the paths from places() in order and checks the table
 * before returning it. A failure is remembered like a success, so later calls get the same null
 * and message.
 */
#include "host/pictures/WindowModuleLoader.h"

#include "host/run/InstallLayout.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace host {

namespace fs = std::filesystem;

std::vector<std::string> WindowModuleLoader::places(const std::string& executableFolder) {
    if (executableFolder.empty()) {
        return {};
    }
    const fs::path here(executableFolder);
    // For "/opt/d/bin" this gives "/opt/d/lib/libdairywindow.so", then
    // "/opt/d/bin/libdairywindow.so". The ".." is folded as text, without looking at the disk.
    return {(here / ".." / "lib" / kFileName).lexically_normal().string(),
            (here / kFileName).string()};
}

namespace {

const engine::WindowModule* open(std::string& error) {
#ifndef DAIRY_WITH_WINDOW
    error = "this build has no window (SDL2 and SDL2_mixer were not found when it was built)";
    return nullptr;
#else
    const std::vector<std::string> places =
        WindowModuleLoader::places(InstallLayout::executableFolder());
    std::string file;
    for (const std::string& place : places) {
        std::error_code ignored;
        // With an error code, a path that cannot be examined counts as absent instead of throwing.
        if (fs::is_regular_file(place, ignored)) {
            file = place;
            break;
        }
    }
    if (file.empty()) {
        error = "the window module is missing: no ";
        error += places.empty() ? WindowModuleLoader::kFileName : places.front();
        if (places.size() > 1) {
            error += " nor " + places.back();
        }
        return nullptr;
    }
    // An absolute path: the loader searches nothing. Never closed: SDL's display clients and
    // their memory live as long as the process.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves the module's functions during loading, so a missing one is reported here
    // and not in the middle of a run.
    if (!handle) {
        const char* why = dlerror();
        error = "cannot load the window module " + file + ": " + (why ? why : "unknown reason");
        return nullptr;
    }
    const auto entry =
        reinterpret_cast<engine::WindowModuleEntry>(dlsym(handle, engine::kWindowModuleEntry));
    const engine::WindowModule* module = entry ? entry() : nullptr;
    // A missing symbol leaves `entry` null and ends here too. Both functions are checked so that
    // callers need not test them.
    if (!module || !module->openWindow || !module->openSound) {
        error = "the window module " + file + " has no " + engine::kWindowModuleEntry;
        return nullptr;
    }
    return module;
#endif
}

} // namespace

const engine::WindowModule* WindowModuleLoader::load(std::string& error) {
    // Declared before s_module, whose initializer fills it, and static so that the message
    // outlives the first call.
    static std::string s_error;
    static const engine::WindowModule* const s_module = open(s_error);
    if (!s_module) {
        error = s_error;
    }
    return s_module;
}

} // namespace host

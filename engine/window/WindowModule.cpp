// The window module's entry point: built into libdairywindow.so only, beside the SDL window and
// the SDL mixer back end.
#include "engine/render/WindowModule.h"

#include "engine/window/SdlMixerBackend.h"
#include "engine/window/SdlWindowFrontEnd.h"

namespace {

std::unique_ptr<engine::WindowFrontEnd> openWindow(const std::string& title, engine::Size frame,
                                                   std::string* error) {
    return engine::SdlWindowFrontEnd::open(title, frame, error);
}

std::unique_ptr<engine::AudioBackend> openSound(std::string* error) {
    return engine::SdlMixerBackend::create(error);
}

constexpr engine::WindowModule kModule = {&openWindow, &openSound};

} // namespace

extern "C" __attribute__((visibility("default"))) const engine::WindowModule*
dairy_window_module() {
    return &kModule;
}

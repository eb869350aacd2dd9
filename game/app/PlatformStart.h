#pragma once

extern "C" {

// The platform start hook: writes one log line tagged "main" and creates the application object
// (AppDelegate), which engine::Application::getInstance() then answers. Runs once per process;
// later calls do nothing. A host that runs the game without Java calls it itself; JNI_OnLoad
// runs it when Java loads the library.
__attribute__((visibility("default"))) void dairy_game_start();
}

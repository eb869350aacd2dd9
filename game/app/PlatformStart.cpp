#include "game/app/PlatformStart.h"

#include "engine/core/Log.h"
#include "game/app/AppDelegate.h"

#include <mutex>

extern "C" void dairy_game_start() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::log("main: creating the application");
        // Lives until the process ends, as the application object does on the phone.
        static AppDelegate* const application = new AppDelegate();
        (void)application;
    });
}

#pragma once

#include <string>

// What a host names before it launches the game: the folder of the stored settings and the
// folder of the asset pack. On a phone the engine knows both; the desktop host and the tests
// name them here. Main thread, before AppDelegate::applicationDidFinishLaunching.
class GameHost {
public:
    // Opens the stored settings in `folder`, creating it when missing. Without this call the
    // settings live in memory only and are gone at process end. Returns whether a file backs
    // the store (a folder that cannot be written leaves an in-memory store, with one error line).
    static bool setDataFolder(const std::string& folder);

    // The asset pack: the default root that start-up appends the search paths to.
    static void setAssetFolder(const std::string& folder);
};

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

    // Takes down what the game's process holds, as the process's end would, so that the game
    // can be launched again in this process as at process start: the director's scenes,
    // listeners, actions, updates, clock and view; the bridge's selector table; the search paths
    // and the file look-up cache; the textures; the accelerometer; what the release pool holds.
    // The stored settings stay open (the caller closes them or opens them on another folder),
    // and so does the audio back end, which the host chose. Main thread only.
    static void resetProcessState();
};

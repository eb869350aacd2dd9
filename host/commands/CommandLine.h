#pragma once

#include "engine/core/Geometry.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// What `dairy` was asked to do, read from its arguments: a command (play when none is given)
// with its own options, and the options every command takes, before or after the command.
struct CommandLine {
    enum class Command { Play, Run, Shot, Window, Screens, Monkey, Print };

    Command command = Command::Play;
    std::string text;                      // Print: the help or the version, for stdout
    std::string scriptPath;                // `run SCRIPT`, or --script SCRIPT of shot and window
    engine::Size frame{960, 640};          // --frame WxH, view pixels
    std::string assetFolder;               // --assets DIR; found beside the host when empty
    std::optional<std::string> dataFolder; // --data DIR; a fresh temporary folder when absent
    std::optional<std::string> scene;      // --scene CLASSNAME
    std::optional<std::string> tracePath;  // --trace FILE
    bool printLog = false;                 // --log
    bool measure = false;                  // --measure
    std::string shotPath;                  // --out FILE.png (shot)
    std::vector<double> shotTimes;         // --at SECONDS, as given (shot)
    bool closeAtEnd = false;               // --close-at-end (window with a script)
    std::string recordPath;                // --record FILE (window): the script written
    int64_t monkeyEvents = 0;              // --events N (monkey; required, at least 1)
    uint64_t monkeySeed = 1;               // --seed S (monkey)
    // --jvm PATH; "none" runs without Java; when empty, the JDK the environment names.
    std::string jvmLibrary;

    // Reads argv[1..]. On a usage error returns nothing and sets `error` to one line naming the
    // bad argument.
    static std::optional<CommandLine> parse(const std::vector<std::string>& arguments,
                                            std::string& error);
};

} // namespace host

#pragma once

#include "engine/input/KeyCode.h"
#include "host/fingers/Target.h"

#include <string>
#include <vector>

namespace host {

// One command of an input script, as parsed; `line` is its line number in the file.
struct ScriptCommand {
    enum class Kind {
        Wait,       // wait SECONDS
        WaitScene,  // wait-scene CLASSNAME [LIMIT]
        Tap,        // tap NODE | tap X Y
        Press,      // press AT
        Move,       // move TO MOVES
        Release,    // release
        Drag,       // drag FROM TO MOVES
        Key,        // key KEY
        Background, // background
        Foreground, // foreground
        JavaSend,   // java-send TEXT
    };

    Kind kind = Kind::Wait;
    int line = 0;
    double seconds = 0; // Wait: the time; WaitScene: the limit
    std::string text;   // WaitScene: the class name; JavaSend: the message
    Target at;          // Tap, Press, Drag: where; Move: where to
    Target to;          // Drag: where to
    int moves = 0;      // Move, Drag
    engine::KeyCode key = engine::KeyCode::KEY_NONE;

    // The command as a script line would write it, for messages.
    [[nodiscard]] std::string describe() const;
};

// A parsed script: every line checked before anything runs.
struct Script {
    std::string name; // the file name, for messages ("script.txt:7: ...")
    std::vector<ScriptCommand> commands;
};

} // namespace host

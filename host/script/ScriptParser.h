#pragma once

#include "host/script/Script.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Reads input scripts: one command a line, blank lines and `#` comments ignored. Every line is
// checked before anything runs, including the finger's state (a move or release needs a press
// before it; a press, tap or drag needs the finger up), so a script either parses whole or not
// at all.
class ScriptParser {
public:
    static constexpr double kDefaultSceneLimit = 60; // seconds of game time for wait-scene
    static constexpr double kMaxSeconds = 86400;
    static constexpr int kMaxMoves = 10000;

    // `name` prefixes the error lines: "script.txt:7: unknown command 'tapp'". Returns true when
    // every line parsed; otherwise `errors` holds one line per bad line, in order.
    static bool parse(std::string_view text, const std::string& name, Script& out,
                      std::vector<std::string>& errors);

    // The most a script file may hold: hours of a session played by hand, and little enough
    // that the commands parsed from it stay within a few hundred megabytes.
    static constexpr size_t kMaxScriptBytes = size_t{4} << 20;

    // The bytes of the script file at `path`. False, with `error` one line naming the file and
    // the reason, when it cannot be read, is not a regular file (a folder, a FIFO, a device) or
    // holds more than kMaxScriptBytes.
    static bool readFile(const std::string& path, std::string& text, std::string& error);
};

} // namespace host

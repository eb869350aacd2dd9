#pragma once

#include "host/Script.h"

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

    // Reads the file and parses it; an unreadable file is one error naming it.
    static bool parseFile(const std::string& path, Script& out, std::vector<std::string>& errors);
};

} // namespace host

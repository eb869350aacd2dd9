// The desktop host's input scripts: any text through the script reader, and every command of a
// script it accepts written back as a line.
#include "host/script/Script.h"
#include "host/script/ScriptParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    host::Script script;
    std::vector<std::string> errors;
    if (!host::ScriptParser::parse(text, "input.txt", script, errors)) {
        if (errors.empty()) {
            std::abort(); // a refused script must say why
        }
        return 0;
    }
    for (const host::ScriptCommand& command : script.commands) {
        if (command.describe().empty()) {
            std::abort(); // every command names itself in messages
        }
    }
    return 0;
}

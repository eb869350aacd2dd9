/*
 * One table, kCommands, feeds both the list of command words and the help text, so a new row
 * appears in both. The parser does not read the table to recognise a command: that takes a branch
 * in LineParser::parse() as well.
 */
#include "host/script/ScriptLanguage.h"

#include "host/script/ScriptParser.h"

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

// `what` may hold line breaks, which summary() indents; `usage` has to be a single line for the
// columns to line up.
struct CommandHelp {
    const char* word;
    const char* usage;
    const char* what;
};

const CommandHelp kCommands[] = {
    {"wait", "wait SECONDS", "run the frames of that much game time"},
    {"wait-scene", "wait-scene CLASSNAME [LIMIT]",
     "run frames until that screen is on and its scene change has\n"
     "ended (fails after LIMIT seconds, default 60)"},
    {"tap", "tap AT | tap X Y", "press, one frame, release"},
    {"press", "press AT", "the finger down"},
    {"move", "move TO MOVES", "MOVES evenly spaced moves from where the finger is, one a frame"},
    {"release", "release", "the finger up"},
    {"drag", "drag FROM TO MOVES", "press, moves, release"},
    {"key", "key KEY",
     "a key pressed and released: back, backspace, enter, space,\n"
     "a..z, 0..9, ..."},
    {"background", "background",
     "the app leaves (no input reaches it; a finger down is cancelled)"},
    {"foreground", "foreground", "the app comes back"},
    {"java-send", "java-send TEXT", "the Java side sends the rest of the line to the game"},
};

// This is a format string for snprintf(): its one %zu takes the size limit, and a literal percent
// sign would have to be doubled.
constexpr const char* kIntroduction =
    "Scripts, for `dairy run SCRIPT` and the --script of shot and window: one command a\n"
    "line, `#` starts a comment. Every line is checked before anything runs; a script is a\n"
    "regular file of at most %zu MiB.\n"
    "\n"
    "AT, FROM and TO are a node name (the shallowest of that name in the running scene,\n"
    "breadth first, overlays included), a path of names (dialogue/home), or X,Y in design\n"
    "points (960 x 640, origin bottom left). A finger goes to the centre of the part of the\n"
    "node that is on the screen; a node wholly off it cannot be touched.\n"
    "\n"
    "Commands:\n";

constexpr int kUsageWidth = 30;

} // namespace

const std::vector<std::string>& ScriptLanguage::commandWords() {
    // Built at the first call and kept, so the returned reference stays good between calls.
    static const std::vector<std::string> words = [] {
        std::vector<std::string> out;
        for (const CommandHelp& command : kCommands) {
            out.emplace_back(command.word);
        }
        return out;
    }();
    return words;
}

std::string ScriptLanguage::summary() {
    // snprintf() cuts off what does not fit, so the filled-in introduction has to stay under 1024
    // bytes.
    char introduction[1024];
    std::snprintf(introduction, sizeof introduction, kIntroduction,
                  ScriptParser::kMaxScriptBytes >> 20);
    std::string out = introduction;
    const std::string indent(2 + kUsageWidth, ' ');
    for (const CommandHelp& command : kCommands) {
        std::string usage = std::string("  ") + command.usage;
        // Pads to 32 columns: `  key KEY` is 9 characters long and gets 23 blanks. A usage of 32
        // or more still gets one blank before its explanation.
        usage.resize(std::max(usage.size() + 1, indent.size()), ' ');
        std::string what = command.what;
        // The search goes on just behind the line break, and the inserted indent holds only
        // blanks, so each break is met once.
        for (size_t at = what.find('\n'); at != std::string::npos; at = what.find('\n', at + 1)) {
            what.insert(at + 1, indent);
        }
        out += usage + what + "\n";
    }
    return out;
}

} // namespace host

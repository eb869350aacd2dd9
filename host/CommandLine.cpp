/*
 * Turns the host's argument list into a CommandLine, or into nothing and a one-line error. The
 * work has two stages: a loop reads the arguments left to right, fills the result and refuses
 * malformed values through the small number parsers, then a row of checks compares the options
 * with the command. Those checks have to wait for the loop's end, since an option may stand before
 * its command, as in `--out a.png shot`. A request for help leaves the loop at once and skips
 * them. The usage text is written by hand and takes no part in the parsing.
 */
#include "host/CommandLine.h"

#include <charconv>
#include <cmath>

namespace host {

namespace {

constexpr int kMaxFrameSide = 16384;

// "WxH" with both sides whole numbers of pixels in 1..16384.
bool parseFrame(const std::string& text, engine::Size& out) {
    // The first x splits the text, so a second one lands in the height and stops its parse short:
    // `960x640x2` is refused.
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return false;
    }
    int width = 0;
    int height = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars stops at the first foreign character without an error, so each half must also be
    // consumed to its end: `960px640` reads 960 but stops at the p. An empty half, as in `x640`,
    // is an error by itself.
    auto [widthEnd, widthError] = std::from_chars(begin, begin + x, width);
    auto [heightEnd, heightError] = std::from_chars(begin + x + 1, end, height);
    if (widthError != std::errc() || widthEnd != begin + x || heightError != std::errc() ||
        heightEnd != end) {
        return false;
    }
    // from_chars accepts a minus sign for an int, so `-5x640` gets this far and is refused here.
    if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide) {
        return false;
    }
    out = {static_cast<float>(width), static_cast<float>(height)};
    return true;
}

// A moment of a run: seconds of game time, a plain decimal number from 0 to a day.
bool parseSeconds(const std::string& text, double& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    double value = 0;
    // The fixed format takes no exponent, so `1e3` stops at the e and fails the test of the end.
    // `inf` and `nan` do parse, which is why the value is tested for being finite.
    auto [stop, failure] = std::from_chars(begin, end, value, std::chars_format::fixed);
    if (text.empty() || failure != std::errc() || stop != end || !std::isfinite(value) ||
        value < 0 || value > 86400) {
        return false;
    }
    out = value;
    return true;
}

// A whole decimal number, digits only (no sign, no spaces), that fits the type.
template <typename Integer> bool parseWhole(const std::string& text, Integer& out) {
    // from_chars alone would take `-5` for a signed type; testing for digits first gives signed
    // and unsigned types the same rule. Overflow is left to from_chars, which reports it and
    // leaves `out` unchanged.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, out);
    return failure == std::errc() && stop == end;
}

} // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& arguments,
                                              const char* environmentJvm, std::string& error) {
    CommandLine line;
    // A null or empty environment value falls back to the built-in path; `--jvm` in the loop
    // replaces either.
    line.jvmLibrary = environmentJvm && *environmentJvm ? environmentJvm : DAIRY_JVM_LIBRARY;
    line.assetFolder = DAIRY_SOURCE_DIR "/assets";
    bool commandSeen = false;
    std::optional<std::string> scriptOption; // --script, which only shot and window take
    bool eventsGiven = false;                // --events and --seed, which only monkey takes
    bool seedGiven = false;

    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // An option's value: the next argument, which must exist and not be an option itself.
        auto value = [&](std::string& out) {
            // Only a double dash counts as an option here, so `--at -5` hands -5 on and
            // parseSeconds refuses it with a more exact message.
            if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) {
                error = "option " + argument + " needs a value";
                return false;
            }
            // Advancing the loop's own index consumes the value; otherwise the next turn would
            // read it as a command.
            out = arguments[++i];
            return true;
        };
        std::string text;
        // Nothing after this argument is read and no later check runs, so `shot --help` works
        // although shot lacks its --out. A bad argument before it still fails first.
        if (argument == "--help" || argument == "-h") {
            line.command = Command::Help;
            return line;
        }
        if (argument == "--frame") {
            if (!value(text)) {
                return std::nullopt;
            }
            if (!parseFrame(text, line.frame)) {
                error = "bad --frame '" + text + "': expected WIDTHxHEIGHT in pixels, as 960x640";
                return std::nullopt;
            }
        } else if (argument == "--assets") {
            // The value goes straight into the result, and an empty one is caught only after the
            // loop.
            if (!value(line.assetFolder)) {
                return std::nullopt;
            }
        } else if (argument == "--data") {
            if (!value(text)) {
                return std::nullopt;
            }
            line.dataFolder = text;
        } else if (argument == "--scene") {
            if (!value(text)) {
                return std::nullopt;
            }
            line.scene = text;
        } else if (argument == "--trace") {
            if (!value(text)) {
                return std::nullopt;
            }
            line.tracePath = text;
        } else if (argument == "--jvm") {
            if (!value(line.jvmLibrary)) {
                return std::nullopt;
            }
        } else if (argument == "--log") {
            line.printLog = true;
        } else if (argument == "--measure") {
            line.measure = true;
        } else if (argument == "--out") {
            if (!value(line.shotPath)) {
                return std::nullopt;
            }
        } else if (argument == "--script") {
            if (!value(text)) {
                return std::nullopt;
            }
            // Kept apart from scriptPath, which `run` fills from its own argument, so that the
            // checks below can tell the two forms apart.
            scriptOption = text;
        } else if (argument == "--at") {
            if (!value(text)) {
                return std::nullopt;
            }
            double seconds = 0;
            if (!parseSeconds(text, seconds)) {
                error = "bad --at '" + text +
                        "': expected seconds of game time from 0 to 86400, as 4 or 12.5";
                return std::nullopt;
            }
            // Moments add up in the order given, whereas a repeated `--frame` or `--seed` keeps
            // its last value.
            line.shotTimes.push_back(seconds);
        } else if (argument == "--events") {
            if (!value(text)) {
                return std::nullopt;
            }
            eventsGiven = true;
            // `0` passes parseWhole and is refused by the second test; a number beyond the type's
            // range already fails the first.
            if (!parseWhole(text, line.monkeyEvents) || line.monkeyEvents < 1) {
                error = "bad --events '" + text +
                        "': expected a whole number of events from 1 to 9223372036854775807";
                return std::nullopt;
            }
        } else if (argument == "--seed") {
            if (!value(text)) {
                return std::nullopt;
            }
            seedGiven = true;
            if (!parseWhole(text, line.monkeySeed)) {
                error = "bad --seed '" + text +
                        "': expected a whole number from 0 to 18446744073709551615";
                return std::nullopt;
            }
        } else if (argument == "--close-at-end") {
            line.closeAtEnd = true;
        } else if (argument.starts_with("-")) {
            // Known options are matched before this branch, so whatever else begins with a dash
            // ends here, a lone `-` included, instead of being taken for a command.
            error = "unknown option '" + argument + "'";
            return std::nullopt;
        } else if (commandSeen) {
            // There is one command at most: `play shot` is refused at its second word.
            error = "unexpected argument '" + argument + "'";
            return std::nullopt;
        } else {
            commandSeen = true;
            if (argument == "play") {
                line.command = Command::Play;
            } else if (argument == "shot") {
                line.command = Command::Shot;
            } else if (argument == "window") {
                line.command = Command::Window;
            } else if (argument == "screens") {
                line.command = Command::Screens;
            } else if (argument == "monkey") {
                line.command = Command::Monkey;
            } else if (argument == "run") {
                line.command = Command::Run;
                if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) {
                    error = "run needs a script file";
                    return std::nullopt;
                }
                // Consumes the script's name, which the next turn would otherwise refuse as a
                // second command.
                line.scriptPath = arguments[++i];
            } else {
                error = "unknown command '" + argument + "'";
                return std::nullopt;
            }
        }
    }
    // Options that belong to one command are refused elsewhere rather than silently ignored.
    const bool shot = line.command == Command::Shot;
    const bool window = line.command == Command::Window;
    if (!shot && !line.shotPath.empty()) {
        error = "--out is an option of shot";
        return std::nullopt;
    }
    if (!shot && !line.shotTimes.empty()) {
        error = "--at is an option of shot";
        return std::nullopt;
    }
    // Only the `--script` form is tested, as scriptPath is also set by a proper `run SCRIPT`. With
    // `run`, the message points to the right form.
    if (scriptOption && !shot && !window) {
        error = line.command == Command::Run ? "run takes its script as `run SCRIPT`, not --script"
                                             : "--script is an option of shot and window";
        return std::nullopt;
    }
    const bool monkey = line.command == Command::Monkey;
    // The flags tell whether the options were given, which the numbers cannot: a seed equal to the
    // default looks the same as none. When both were given, the message names --events.
    if (!monkey && (eventsGiven || seedGiven)) {
        error = std::string(eventsGiven ? "--events" : "--seed") + " is an option of monkey";
        return std::nullopt;
    }
    if (monkey && !eventsGiven) {
        error = "monkey needs --events N, the number of random events to make";
        return std::nullopt;
    }
    // Without a script there is no end to close the window at, so `window --close-at-end` alone is
    // refused.
    if (line.closeAtEnd && !(window && scriptOption)) {
        error = "--close-at-end is an option of window with --script";
        return std::nullopt;
    }
    if (scriptOption) {
        // This cannot overwrite the path given to `run`, because that command combined with
        // --script was refused above.
        line.scriptPath = *scriptOption;
        if (line.scriptPath.empty()) {
            error = "an empty value was given";
            return std::nullopt;
        }
    }
    if (shot) {
        if (line.shotPath.empty()) {
            error = "shot needs --out FILE.png";
            return std::nullopt;
        }
        // Something must stand before the ending: `.png` alone has four characters and is refused,
        // `a.png` has five and passes. The comparison is case-sensitive, so `a.PNG` is refused.
        if (line.shotPath.size() <= 4 || !line.shotPath.ends_with(".png")) {
            error = "--out '" + line.shotPath + "': the picture's name must end in .png";
            return std::nullopt;
        }
    }
    // These two are plain strings filled with a default before the loop, so emptiness is all there
    // is to test.
    for (const std::string* empty : {&line.assetFolder, &line.jvmLibrary}) {
        if (empty->empty()) {
            error = "an empty path was given";
            return std::nullopt;
        }
    }
    // The optional values are tested only when set: leaving one out is fine, giving it as an empty
    // argument is not.
    if ((line.dataFolder && line.dataFolder->empty()) ||
        (line.tracePath && line.tracePath->empty()) || (line.scene && line.scene->empty())) {
        error = "an empty value was given";
        return std::nullopt;
    }
    return line;
}

// The options, defaults and command names are repeated here by hand, so a change in parse needs
// the same change in this text. The adjacent literals form one string with static lifetime, which
// the caller must not free.
const char* CommandLine::usage() {
    return "usage: dairy [play | run SCRIPT | shot | window | monkey | screens] [options]\n"
           "\n"
           "  play            autoplay every screen built so far, from the splash screen on\n"
           "  run SCRIPT      play the scripted input of SCRIPT\n"
           "  shot            render frames of the autoplay (or of --script) to PNG files:\n"
           "                    --out FILE.png   the picture (several --at: FILE-<seconds>s.png)\n"
           "                    --at SECONDS     the moment of game time (repeatable;\n"
           "                                     default: the end of the run)\n"
           "                    --script SCRIPT  play this script instead of the autoplay\n"
           "  window          play in a desktop window at real time, with the mouse and keys:\n"
           "                    --script SCRIPT  play this script in the window first\n"
           "                    --close-at-end   close the window when the script has run\n"
           "  monkey          random input in every screen of the chain, which the autoplay\n"
           "                  carries on; checks that the game survives it, keeps its stored\n"
           "                  settings and can still be played to its end:\n"
           "                    --events N       the number of random events to make (required)\n"
           "                    --seed S         the random seed (default 1); the same seed,\n"
           "                                     the same run\n"
           "  screens         list the screens the host can start and play\n"
           "\n"
           "options:\n"
           "  --frame WxH     view size in pixels (default 960x640)\n"
           "  --assets DIR    asset folder (default: the repository's pack)\n"
           "  --data DIR      data folder; settings persist there across runs\n"
           "                  (default: a fresh temporary folder for every run)\n"
           "  --scene NAME    after launch, go straight to the screen of that class\n"
           "  --trace FILE    write the trace as JSON Lines to FILE\n"
           "  --log           print the game's debug log\n"
           "  --measure       add the Java side's start-up, the wall time against game time\n"
           "                  and the resident memory (peak, after every screen) to the summary\n"
           "  --jvm PATH      libjvm.so to start the Java side with, or 'none'\n"
           "                  (default: $DAIRY_JVM, else the JDK found at build time)\n";
}

} // namespace host

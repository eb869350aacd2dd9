#include "host/commands/CommandLine.h"

#include "host/commands/CommandLineHelp.h"
#include "host/commands/NearestWord.h"
#include "host/script/ScriptLanguage.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>

#include <sys/stat.h>

namespace host {

namespace {

constexpr int kMaxFrameSide = 16384;
constexpr double kMaxSeconds = 86400;

// "WxH" with both sides whole numbers of pixels in 1..16384.
std::optional<engine::Size> frameOf(const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [widthEnd, widthError] = std::from_chars(begin, begin + x, width);
    auto [heightEnd, heightError] = std::from_chars(begin + x + 1, end, height);
    if (widthError != std::errc() || widthEnd != begin + x || heightError != std::errc() ||
        heightEnd != end) {
        return std::nullopt;
    }
    if (width < 1 || height < 1 || width > kMaxFrameSide || height > kMaxFrameSide) {
        return std::nullopt;
    }
    return engine::Size{static_cast<float>(width), static_cast<float>(height)};
}

// A moment of a run: seconds of game time, a plain decimal number from 0 to a day.
bool isSeconds(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    double value = 0;
    auto [stop, failure] = std::from_chars(begin, end, value, std::chars_format::fixed);
    return !text.empty() && failure == std::errc() && stop == end && std::isfinite(value) &&
           value >= 0 && value <= kMaxSeconds;
}

// A whole decimal number, digits only (no sign, no spaces), that fits the type, from `least` on.
template <typename Integer> bool isWhole(const std::string& text, Integer least) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    Integer value = 0;
    const char* end = text.data() + text.size();
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end && value >= least;
}

// A check of one option's value; `expected` says what a good value is. CLI11 puts the option's
// name before the message: "--frame: '960' is not WIDTHxHEIGHT ...".
CLI::Validator valueCheck(bool (*good)(const std::string&), const std::string& expected) {
    return CLI::Validator(
        [good, expected](std::string& text) {
            return good(text) ? std::string() : "'" + text + "' is not " + expected;
        },
        "");
}

// A value that is there: not empty, and not the next option (CLI11 would take `--data --log`
// as the folder "--log").
const CLI::Validator kValue(
    [](std::string& text) {
        if (text.empty()) {
            return std::string("the value is empty");
        }
        return text.starts_with("--") ? "'" + text + "' is an option, not a value" : std::string();
    },
    "");

// A file the trace may go to: anything but a FIFO (or a socket), whose open would wait for a
// reader that may never come. A file that is not there yet is made by the run.
const CLI::Validator kTraceFile(
    [](std::string& text) {
        struct stat status {};
        if (::stat(text.c_str(), &status) != 0) {
            return std::string();
        }
        if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) {
            return "'" + text + "' is " + (S_ISFIFO(status.st_mode) ? "a FIFO" : "a socket") +
                   ": the trace goes to a file";
        }
        return std::string();
    },
    "");

// The options of every command; with fallthrough they may stand after the command too.
void addCommonOptions(CLI::App& app, CommandLine& line) {
    app.add_option_function<std::string>(
           "--frame", [&line](const std::string& text) { line.frame = *frameOf(text); },
           "view size in pixels (default 960x640)")
        ->type_name("WxH")
        ->check(valueCheck([](const std::string& text) { return frameOf(text).has_value(); },
                           "WIDTHxHEIGHT in pixels from 1 to 16384 a side, as 960x640"));
    app.add_option("--assets", line.assetFolder,
                   "asset folder (default: share/dairy/assets beside the folder of dairy,\n"
                   "else below it)")
        ->type_name("DIR")
        ->check(kValue);
    app.add_option("--data", line.dataFolder,
                   "data folder; settings persist there across runs\n"
                   "(default: a fresh temporary folder for every run)")
        ->type_name("DIR")
        ->check(kValue);
    app.add_option("--scene", line.scene, "after launch, go straight to the screen of that class")
        ->type_name("NAME")
        ->check(kValue);
    app.add_option("--trace", line.tracePath, "write the trace as JSON Lines to FILE")
        ->type_name("FILE")
        ->check(kValue)
        ->check(kTraceFile);
    app.add_flag("--log", line.printLog, "print the game's debug log");
    app.add_flag("--measure", line.measure,
                 "add the Java side's start-up, the wall time against game time\n"
                 "and the resident memory (peak, after every screen) to the summary");
    app.add_option("--jvm", line.jvmLibrary,
                   "libjvm.so to start the Java side with, or 'none' (default: $DAIRY_JVM,\n"
                   "else $JAVA_HOME's, else that of the java on the PATH, else none)")
        ->type_name("PATH")
        ->check(kValue);
    for (CLI::Option* option : app.get_options()) {
        if (option->get_name() != "--help" && option->get_name() != "--version") {
            option->group(CommandLineHelp::kCommonGroup);
        }
    }
}

CLI::App* addShot(CLI::App& app, CommandLine& line) {
    CLI::App* shot =
        app.add_subcommand("shot", "render frames of the autoplay (or of --script) to PNG files");
    shot->add_option("--out", line.shotPath, "the picture (several --at: FILE-<seconds>s.png)")
        ->type_name("FILE.png")
        ->check(kValue)
        ->check(valueCheck(
            [](const std::string& text) { return text.size() > 4 && text.ends_with(".png"); },
            "a picture's name: it must end in .png"));
    shot->add_option("--at", line.shotTimes,
                     "the moment of game time (repeatable; default: the autoplay's\n"
                     "end dialogue, the frame after its last touch; a script's end)")
        ->type_name("SECONDS")
        ->check(valueCheck(isSeconds, "seconds of game time from 0 to 86400, as 4 or 12.5"))
        ->allow_extra_args(false);
    shot->add_option("--script", line.scriptPath, "play this script instead of the autoplay")
        ->type_name("SCRIPT")
        ->check(kValue);
    return shot;
}

CLI::App* addWindow(CLI::App& app, CommandLine& line) {
    CLI::App* window = app.add_subcommand(
        "window", "play in a desktop window at real time, with the mouse and keys");
    CLI::Option* script =
        window
            ->add_option("--script", line.scriptPath,
                         "play this script in the window first (not with --record)")
            ->type_name("SCRIPT")
            ->check(kValue);
    window
        ->add_flag("--close-at-end", line.closeAtEnd,
                   "close the window when the script has run (with --script)")
        ->needs(script);
    window
        ->add_option("--record", line.recordPath,
                     "write what is played by hand as a script that `dairy run` replays\n"
                     "to the same trace (game time runs 1/30 s a frame meanwhile;\n"
                     "not with --script)")
        ->type_name("FILE")
        ->check(kValue)
        ->excludes(script);
    return window;
}

CLI::App* addMonkey(CLI::App& app, CommandLine& line) {
    CLI::App* monkey = app.add_subcommand(
        "monkey", "random input in every screen of the chain, which the autoplay carries on;\n"
                  "checks that the game survives it, keeps its stored settings and can still\n"
                  "be played to its end");
    monkey
        ->add_option("--events", line.monkeyEvents,
                     "the number of random events to make (required)")
        ->type_name("N")
        ->check(valueCheck([](const std::string& text) { return isWhole<int64_t>(text, 1); },
                           "a whole number of events from 1 to 9223372036854775807"));
    monkey
        ->add_option("--seed", line.monkeySeed,
                     "the random seed (default 1); the same seed, the same run")
        ->type_name("S")
        ->check(valueCheck([](const std::string& text) { return isWhole<uint64_t>(text, 0); },
                           "a whole number from 0 to 18446744073709551615"));
    return monkey;
}

// Where an option that the command line did not take belongs: "shot and window", or "".
std::string commandsWithOption(const CLI::App& app, const std::string& option) {
    std::string owners;
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_option_no_throw(option)) {
            owners += (owners.empty() ? "" : " and ") + command->get_name();
        }
    }
    return owners;
}

// The names of the commands, or of every option of the host and its commands ("--trace").
std::vector<std::string> commandNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::App* command : app.get_subcommands({})) {
        names.push_back(command->get_name());
    }
    return names;
}
std::vector<std::string> optionNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames()) {
            names.push_back("--" + name);
        }
    }
    for (const CLI::App* command : app.get_subcommands({})) {
        const std::vector<std::string> own = optionNames(*command);
        names.insert(names.end(), own.begin(), own.end());
    }
    return names;
}

// The first argument nothing took, as one line.
std::string unexpected(const CLI::App& app, const std::string& argument, bool commandGiven) {
    if (argument.starts_with("-")) {
        const std::string option = argument.substr(0, argument.find('='));
        const std::string owners = commandsWithOption(app, option);
        return owners.empty() ? "unknown option '" + option + "'" +
                                    NearestWord::suggestion(option, optionNames(app))
                              : option + " is an option of " + owners;
    }
    return commandGiven ? "unexpected argument '" + argument + "'"
                        : "unknown command '" + argument + "'" +
                              NearestWord::suggestion(argument, commandNames(app));
}

// `dairy help [TOPIC]`: the whole help, a command's, or the script language's; "" with `error`
// set for a topic there is none of.
std::string helpOn(const CLI::App& app, const std::string& topic, std::string& error) {
    if (topic.empty()) {
        return app.get_formatter()->make_help(&app, "dairy", CLI::AppFormatMode::All);
    }
    if (topic == "script") {
        return ScriptLanguage::summary();
    }
    for (const CLI::App* command : app.get_subcommands({})) {
        if (command->get_name() == topic && topic != "help") {
            return command->get_formatter()->make_help(command, "dairy " + topic,
                                                       CLI::AppFormatMode::Normal);
        }
    }
    std::vector<std::string> topics = commandNames(app);
    topics.emplace_back("script");
    error = "no help on '" + topic + "' (there is help on every command and on script)" +
            NearestWord::suggestion(topic, topics);
    return {};
}

// What a command cannot run without, as one line, or "".
std::string missing(const CommandLine& line) {
    using Command = CommandLine::Command;
    if (line.command == Command::Run && line.scriptPath.empty()) {
        return "run needs a script file";
    }
    if (line.command == Command::Shot && line.shotPath.empty()) {
        return "shot needs --out FILE.png";
    }
    if (line.command == Command::Monkey && line.monkeyEvents == 0) {
        return "monkey needs --events N, the number of random events to make";
    }
    return {};
}

// A command line that only asks for `text` on stdout (the help, the version).
CommandLine printing(std::string text) {
    CommandLine line;
    line.command = CommandLine::Command::Print;
    line.text = std::move(text);
    return line;
}

std::string versionLine() {
    return std::string("dairy ") + DAIRY_VERSION + "\n";
}

using Commands = std::vector<std::pair<CLI::App*, CommandLine::Command>>;

// Every command, each with its own options; `help` takes a topic.
Commands addCommands(CLI::App& app, CommandLine& line, std::string& helpTopic) {
    using Command = CommandLine::Command;
    Commands commands;
    CLI::App* play =
        app.add_subcommand("play", "autoplay every screen of the game, from the splash screen on");
    play->add_option("--record", line.recordPath,
                     "write the autoplay's input as a plain script that `dairy run` and\n"
                     "`dairy-app --script` replay to the same trace")
        ->type_name("FILE")
        ->check(kValue);
    commands.emplace_back(play, Command::Play);
    CLI::App* run = app.add_subcommand("run", "play the scripted input of SCRIPT");
    run->add_option("script", line.scriptPath,
                    "the script file (its language: `dairy help script`)")
        ->type_name("SCRIPT");
    commands.emplace_back(run, Command::Run);
    commands.emplace_back(addShot(app, line), Command::Shot);
    commands.emplace_back(addWindow(app, line), Command::Window);
    commands.emplace_back(addMonkey(app, line), Command::Monkey);
    commands.emplace_back(
        app.add_subcommand("screens", "list the screens the host can start and play"),
        Command::Screens);
    CLI::App* help = app.add_subcommand(
        "help", "show this help, a command's (help COMMAND) or the script language's\n"
                "(help script)");
    help->add_option("topic", helpTopic, "a command, or script")->type_name("TOPIC");
    commands.emplace_back(help, Command::Print);
    for (const auto& [command, kind] : commands) {
        command->allow_extras(); // said in our words by unexpected()
    }
    return commands;
}

// The command given, with `line.command` set to it; null when none was.
CLI::App* chosen(const Commands& commands, CommandLine& line) {
    for (const auto& [command, kind] : commands) {
        if (command->parsed()) {
            line.command = kind;
            return command;
        }
    }
    return nullptr;
}

} // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& arguments,
                                              std::string& error) {
    // `dairy --version` alone needs none of the options: it is answered before they are set up.
    if (arguments.size() == 1 && arguments.front() == "--version") {
        return printing(versionLine());
    }
    CommandLine line;

    CLI::App app("The desktop host of the dairy game: it plays the phone's part around the game\n"
                 "library, headless at virtual time (1/30 s a frame), or in a window.",
                 "dairy");
    app.set_version_flag("--version", DAIRY_VERSION);
    app.allow_extras();
    app.require_subcommand(0, 1);
    app.fallthrough();
    app.footer("Without a command, dairy plays. `dairy COMMAND --help` (or `dairy help COMMAND`)\n"
               "shows one command, `dairy help script` the language of scripts.\n");
    // Before the commands are added: they take the formatter over.
    app.formatter(std::make_shared<CommandLineHelp>());
    addCommonOptions(app, line);
    std::string helpTopic;
    const Commands commands = addCommands(app, line, helpTopic);
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return printing(app.help("", CLI::AppFormatMode::All));
    } catch (const CLI::CallForVersion&) {
        return printing(versionLine());
    } catch (const CLI::ParseError& failure) {
        error = failure.what();
        return std::nullopt;
    }
    const CLI::App* given = chosen(commands, line);
    std::vector<std::string> left = given ? given->remaining() : std::vector<std::string>();
    const std::vector<std::string> global = app.remaining();
    left.insert(left.end(), global.begin(), global.end());
    if (!left.empty()) {
        error = unexpected(app, left.front(), given != nullptr);
        return std::nullopt;
    }
    if (line.command == Command::Print) {
        // The whole help (not the help of `help` that App::help would give once it is chosen), or
        // that of the topic asked for.
        std::string text = helpOn(app, helpTopic, error);
        if (text.empty()) {
            return std::nullopt;
        }
        return printing(std::move(text));
    }
    error = missing(line);
    if (!error.empty()) {
        return std::nullopt;
    }
    return line;
}

} // namespace host

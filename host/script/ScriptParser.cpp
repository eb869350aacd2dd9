/*
 * Reads a script file into memory and turns its text into commands, collecting an error for each
 * bad line instead of stopping at the first. ScriptParser::parse() cuts the text into lines and
 * gives each one a LineParser of its own. What has to last from line to line, whether the finger
 * is down and where it was pressed, lives in ScriptParser::parse() and is lent to each LineParser
 * by reference. Only lines without an error become commands.
 */
#include "host/script/ScriptParser.h"

#include "host/commands/NearestWord.h"
#include "host/script/ScriptLanguage.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

using Kind = ScriptCommand::Kind;

// A CR counts as a blank so that in a CRLF file it does not stick to the last word of the line.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits at blanks; a word that starts with '#' begins a comment that runs to the line's end.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) {
            ++i;
        }
        // Looked at only where a word begins: `tap a#b` keeps the word a#b, while `tap a #b` ends
        // after a.
        if (i >= line.size() || line[i] == '#') {
            break;
        }
        const size_t start = i;
        while (i < line.size() && !isBlank(line[i])) {
            ++i;
        }
        // The words are views into the line, so the script's text has to outlive them.
        out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool parseNumber(std::string_view text, double& out) {
    if (text.empty() || text.front() == '+') {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, out);
    // The number has to fill the whole text, so `1.5s` is refused. from_chars() also reads inf and
    // nan, which isfinite() turns away.
    return error == std::errc() && stop == end && std::isfinite(out);
}

bool parseCount(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, out);
    // `3.0` stops at the dot and a value too large for an int gives an error, so both are refused.
    // A negative count passes here; moves() refuses it.
    return !text.empty() && error == std::errc() && stop == end;
}

bool isIdentifier(std::string_view text) {
    // The cast matters: isdigit() and isalnum() are undefined for the negative values a plain char
    // can have.
    if (text.empty() || std::isdigit(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    for (char c : text) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return true;
}

// "X,Y" in design points, or a node name or path of names ("dialogue/home"). Returns "" or
// what is wrong with it.
std::string parseTarget(std::string_view text, Target& out) {
    const size_t comma = text.find(',');
    // A comma decides for a point, so a node whose name holds one cannot be written. In `1,2,3`
    // the split is at the first comma, and `2,3` then fails as a number.
    if (comma != std::string_view::npos) {
        double x = 0;
        double y = 0;
        if (!parseNumber(text.substr(0, comma), x) || !parseNumber(text.substr(comma + 1), y)) {
            return "bad point '" + std::string(text) + "': expected X,Y in design points";
        }
        out = Target::at(static_cast<float>(x), static_cast<float>(y));
        return {};
    }
    // front() and back() need at least one character, which holds as words() returns no empty
    // word.
    if (text.front() == '/' || text.back() == '/' || text.find("//") != std::string_view::npos) {
        return "bad node path '" + std::string(text) + "': a name between every '/'";
    }
    out = Target(std::string(text));
    return {};
}

// Parses a single line. An error is stored and not returned, so that parse() can tell a bad
// command, for which it answers true, from a line with no command.
class LineParser {
public:
    LineParser(std::string_view line, bool& fingerDown, int& pressLine)
        : m_line(line), m_words(words(line)), m_fingerDown(fingerDown), m_pressLine(pressLine) {}

    // Returns false when the line holds no command (blank or comment). Throws nothing; errors
    // land in m_error.
    bool parse(ScriptCommand& command) {
        if (m_words.empty()) {
            return false;
        }
        const std::string_view name = m_words.front();
        if (name == "wait") {
            command.kind = Kind::Wait;
            if (arguments(1, 1)) {
                seconds(m_words[1], command.seconds);
            }
        } else if (name == "wait-scene") {
            command.kind = Kind::WaitScene;
            // Set first, as the limit may be left out; a third word overwrites it.
            command.seconds = ScriptParser::kDefaultSceneLimit;
            if (arguments(1, 2)) {
                command.text = m_words[1];
                if (!isIdentifier(command.text)) {
                    fail("bad class name '" + command.text + "'");
                } else if (m_words.size() == 3 && seconds(m_words[2], command.seconds) &&
                           command.seconds <= 0) {
                    // seconds() accepts 0, which is right for `wait`, so the limit needs this
                    // further test.
                    fail("the limit of wait-scene must be more than 0 seconds");
                }
            }
        } else if (name == "tap") {
            command.kind = Kind::Tap;
            if (arguments(1, 2)) {
                // Three words are the form `tap X Y`; with two, the argument is a target, which
                // may itself be `X,Y`.
                if (m_words.size() == 3) {
                    double x = 0;
                    double y = 0;
                    if (!parseNumber(m_words[1], x) || !parseNumber(m_words[2], y)) {
                        fail("bad point '" + std::string(m_words[1]) + " " +
                             std::string(m_words[2]) + "': expected X Y in design points");
                    }
                    // After a bad number this point means nothing, but ScriptParser::parse() drops
                    // a command whose line has an error.
                    command.at = Target::at(static_cast<float>(x), static_cast<float>(y));
                } else {
                    target(m_words[1], command.at);
                }
                fingerMustBeUp("tap");
            }
        } else if (name == "press") {
            command.kind = Kind::Press;
            if (arguments(1, 1)) {
                target(m_words[1], command.at);
                fingerMustBeUp("press");
                // Set even when this line has an error; ScriptParser::parse() then puts the
                // earlier state back.
                m_fingerDown = true;
            }
        } else if (name == "move") {
            command.kind = Kind::Move;
            if (arguments(2, 2)) {
                target(m_words[1], command.at);
                moves(m_words[2], command.moves);
                fingerMustBeDown("move");
            }
        } else if (name == "release") {
            command.kind = Kind::Release;
            if (arguments(0, 0)) {
                fingerMustBeDown("release");
                m_fingerDown = false;
            }
        } else if (name == "drag") {
            command.kind = Kind::Drag;
            if (arguments(3, 3)) {
                target(m_words[1], command.at);
                target(m_words[2], command.to);
                moves(m_words[3], command.moves);
                // A drag lifts the finger again by itself, so m_fingerDown is left alone.
                fingerMustBeUp("drag");
            }
        } else if (name == "key") {
            command.kind = Kind::Key;
            if (arguments(1, 1)) {
                const auto key = engine::keyFromName(m_words[1]);
                if (!key || *key == engine::KeyCode::KEY_NONE) {
                    fail("unknown key '" + std::string(m_words[1]) + "'");
                } else {
                    command.key = *key;
                }
            }
        } else if (name == "background" || name == "foreground") {
            command.kind = name == "background" ? Kind::Background : Kind::Foreground;
            // The result is not needed: there is no argument to read, and a wrong count has
            // already been stored as the error.
            arguments(0, 0);
        } else if (name == "java-send") {
            command.kind = Kind::JavaSend;
            // The rest of the line as it stands: no comment, only the separating blanks and a
            // CR of a CRLF file taken off.
            std::string_view rest = m_line.substr(m_line.find(name) + name.size());
            while (!rest.empty() && isBlank(rest.front())) {
                rest.remove_prefix(1);
            }
            // Blanks in front of the CR are kept, so spaces at the end of the line are part of the
            // message.
            if (!rest.empty() && rest.back() == '\r') {
                rest.remove_suffix(1);
            }
            command.text = rest;
            if (command.text.empty()) {
                fail("java-send needs the text to send");
            }
        } else {
            // The words to suggest from come from the help table, so only commands listed there
            // can be proposed.
            fail("unknown command '" + std::string(name) + "'" +
                 NearestWord::suggestion(name, ScriptLanguage::commandWords()));
        }
        // Also true after an error, so the caller has to look at error() before it uses the
        // command.
        return true;
    }

    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    void fail(std::string message) {
        // The first message wins, so a line reports one error and the order of the checks decides
        // which: a bad target comes before a finger in the wrong state.
        if (m_error.empty()) {
            m_error = std::move(message);
        }
    }

    // Has to be true before a branch reads m_words[1] and beyond. The name itself is not counted:
    // `wait-scene A 5 6` gives 3 against a most of 2 and is refused.
    bool arguments(size_t least, size_t most) {
        const size_t given = m_words.size() - 1;
        if (given >= least && given <= most) {
            return true;
        }
        const std::string name(m_words.front());
        if (most == 0) {
            fail(name + " takes no arguments");
        } else if (given < least) {
            fail(name + " needs " + std::to_string(least) +
                 (least == 1 ? " argument" : " arguments"));
        } else {
            fail(name + " takes at most " + std::to_string(most) +
                 (most == 1 ? " argument" : " arguments"));
        }
        return false;
    }

    bool seconds(std::string_view text, double& out) {
        // `out` may already hold the refused value when this returns false.
        if (!parseNumber(text, out) || out < 0 || out > ScriptParser::kMaxSeconds) {
            // The range is spelled out in the text, so it has to be changed together with
            // kMaxSeconds; the same goes for kMaxMoves in moves().
            fail("bad time '" + std::string(text) + "': expected seconds from 0 to 86400");
            return false;
        }
        return true;
    }

    void moves(std::string_view text, int& out) {
        if (!parseCount(text, out) || out < 1 || out > ScriptParser::kMaxMoves) {
            fail("bad number of moves '" + std::string(text) + "': expected 1 to 10000");
        }
    }

    void target(std::string_view text, Target& out) {
        std::string problem = parseTarget(text, out);
        if (!problem.empty()) {
            fail(std::move(problem));
        }
    }

    void fingerMustBeUp(const char* command) {
        // When the finger is down, m_pressLine holds the line of the last good press, so the
        // message points at the press to release.
        if (m_fingerDown) {
            fail(std::string(command) + " while the finger pressed at line " +
                 std::to_string(m_pressLine) + " is still down (release first)");
        }
    }
    void fingerMustBeDown(const char* command) {
        if (!m_fingerDown) {
            fail(std::string(command) + " with no finger down (press first)");
        }
    }

    // The whole line is kept beside its words because java-send needs its text with the blanks and
    // any # intact.
    std::string_view m_line;
    std::vector<std::string_view> m_words;
    // This and m_pressLine refer to variables of ScriptParser::parse(), which is how a press
    // reaches the lines after it.
    bool& m_fingerDown;
    int& m_pressLine;
    std::string m_error;
};

// A file descriptor closed when the scope ends.
struct ClosedAtEnd {
    explicit ClosedAtEnd(int open) : descriptor(open) {}
    // A copy would close the same descriptor a second time.
    ClosedAtEnd(const ClosedAtEnd&) = delete;
    ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;
    ~ClosedAtEnd() { ::close(descriptor); }
    int descriptor;
};

// What kind of file `mode` is, when it is not a regular file ("a FIFO", "a device").
const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    // Completes the sentence in readFile(): "it is of another kind, not a regular file".
    // Directories are turned away there before this is called.
    return "of another kind";
}

// Reads everything from `descriptor`, up to `limit` bytes: false when there is more, as in a
// file that grows while it is read.
bool readAtMost(int descriptor, size_t limit, std::string& text, std::string& why) {
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got < 0) {
            // A read interrupted by a signal has failed without losing data, so it is simply tried
            // again.
            if (errno == EINTR) {
                continue;
            }
            why = std::strerror(errno);
            return false;
        }
        // Compares with the room left: with a limit of 100 and 90 bytes held, 10 more fit and 11
        // do not. The subtraction cannot wrap, as `text` starts out empty and is never let past
        // the limit.
        if (static_cast<size_t>(got) > limit - text.size()) {
            why = "it grew past " + std::to_string(limit) + " bytes while it was read";
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
}

} // namespace

bool ScriptParser::readFile(const std::string& path, std::string& text, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = "cannot read the script " + path + ": " + why;
        // Leaves no half-read script behind when reading stops partway.
        text.clear();
        return false;
    };
    // Not blocking: a FIFO with no writer would otherwise hold the open until one comes.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return fail(std::strerror(errno));
    }
    const ClosedAtEnd closer{descriptor};
    struct stat status {};
    // Asks about the open descriptor and not the path, so the checks apply to the very file that
    // is read, even if the path comes to name another.
    if (::fstat(descriptor, &status) != 0) {
        return fail(std::strerror(errno));
    }
    // Opening a directory for reading succeeds, so it has to be caught here; EISDIR supplies the
    // system's own wording.
    if (S_ISDIR(status.st_mode)) {
        return fail(std::strerror(EISDIR));
    }
    if (!S_ISREG(status.st_mode)) {
        return fail(std::string("it is ") + kindOf(status.st_mode) + ", not a regular file");
    }
    // A file of exactly kMaxScriptBytes is accepted. Refusing by size first means a large file is
    // not read at all.
    if (static_cast<unsigned long long>(status.st_size) > kMaxScriptBytes) {
        return fail("it holds " + std::to_string(status.st_size) + " bytes, more than the " +
                    std::to_string(kMaxScriptBytes) + " a script may hold");
    }
    // readAtMost() appends and counts what is already there against the limit, so the text has to
    // be emptied first.
    text.clear();
    std::string why;
    if (!readAtMost(descriptor, kMaxScriptBytes, text, why)) {
        return fail(why);
    }
    return true;
}

bool ScriptParser::parse(std::string_view text, const std::string& name, Script& out,
                         std::vector<std::string>& errors) {
    // Whatever `out` held is replaced. `errors` is only added to, so it has to come in empty for
    // the result to speak of this script alone.
    out = Script{name, {}};
    bool fingerDown = false;
    int pressLine = 0;
    int lineNumber = 0;
    size_t start = 0;
    // `<=` lets the piece behind the last line break count as a line. The text "a" plus a line
    // break has size 2: the second round starts at 2, finds an empty line, and moves `start` to 3,
    // which ends the loop. An empty text gives one empty line and succeeds with no commands.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        start = end + 1;

        const bool wasDown = fingerDown;
        LineParser parser(line, fingerDown, pressLine);
        ScriptCommand command;
        command.line = lineNumber;
        if (!parser.parse(command)) {
            // Blank and comment lines have been counted by now, so the line numbers in messages
            // match the file.
            continue;
        }
        if (!parser.error().empty()) {
            errors.push_back(name + ":" + std::to_string(lineNumber) + ": " + parser.error());
            // A bad press or release leaves the finger as it was, so later lines are judged
            // against the state the good lines give.
            fingerDown = wasDown;
            continue;
        }
        // Recorded only for a press without an error, so a refused second press does not replace
        // the line of the one still down.
        if (command.kind == Kind::Press) {
            pressLine = lineNumber;
        }
        out.commands.push_back(std::move(command));
    }
    // When this is false, `out` still holds the commands of the good lines, so the caller has to
    // go by the result before running them.
    return errors.empty();
}

} // namespace host

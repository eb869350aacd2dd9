/*
 * Reads a property list from text or a file into a Value, sending binary input to BinaryPlist and
 * parsing XML here. The XML parser is a recursive descent over one text with a single cursor:
 * parseDocument opens the root, parseValue picks a reader by element name, and dictionaries and
 * arrays call parseValue again for their contents. Each step leaves the cursor just past what it
 * consumed, so the order of calls is the grammar. The first failure records its line and unwinds
 * through false returns to an empty result.
 */
#include "engine/content/Plist.h"

#include "engine/content/BinaryPlist.h"
#include "engine/content/BinaryPlistLayout.h"
#include "engine/content/FileText.h"
#include "engine/core/Utf8.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace engine {

namespace {

// Serves one parseDocument call, since the cursor, line and error are not reset. The text and file
// name are held by reference and must outlive the parser.
class PlistParser {
public:
    PlistParser(const std::string& text, const std::string& file) : m_text(text), m_file(file) {}

    std::optional<Value> parseDocument();
    [[nodiscard]] const std::string& error() const { return m_error; }

private:
    struct Tag {
        std::string name;
        bool empty = false; // <name/>
    };

    // Keeps the first message and its line, so a later failure cannot hide the cause. Returns
    // false so that callers can report and leave in one statement.
    bool fail(const std::string& what) {
        if (m_error.empty()) {
            m_error = m_file + ":" + std::to_string(m_line) + ": " + what;
        }
        return false;
    }
    [[nodiscard]] bool atEnd() const { return m_pos >= m_text.size(); }
    // Works at the very end of the text too: compare accepts a position equal to the size and cuts
    // the range to what is left, so a longer pattern simply does not match.
    [[nodiscard]] bool startsWith(std::string_view s) const {
        return m_text.compare(m_pos, s.size(), s) == 0;
    }
    // The cursor moves through here so that line breaks are counted; setting m_pos directly over a
    // newline would make later error lines wrong. It stops at the end of the text, which keeps
    // m_pos a valid position for compare.
    void advance(size_t n) {
        for (size_t i = 0; i < n && m_pos < m_text.size(); ++i, ++m_pos) {
            if (m_text[m_pos] == '\n') {
                ++m_line;
            }
        }
    }
    void skipSpace() {
        while (!atEnd() && std::strchr(" \t\r\n", m_text[m_pos])) {
            advance(1);
        }
    }
    // On failure the cursor has not moved, so the error names the line where the unterminated
    // construct begins, not the end of the file.
    bool skipPast(std::string_view end, const char* what) {
        const size_t found = m_text.find(end, m_pos);
        if (found == std::string::npos) {
            return fail(std::string("unterminated ") + what);
        }
        advance(found + end.size() - m_pos);
        return true;
    }

    bool skipMisc(bool prolog);
    bool skipDoctype();
    bool readTag(Tag& tag);
    bool readEndTag(const std::string& name);
    bool readText(const std::string& element, std::string& out);
    bool readReference(std::string& out);
    bool parseValue(const Tag& tag, int depth, Value& out);
    bool parseDict(const Tag& tag, int depth, Value& out);
    bool parseArray(const Tag& tag, int depth, Value& out);

    const std::string& m_text;
    const std::string& m_file;
    size_t m_pos = 0;
    int m_line = 1;
    std::string m_error;
};

bool isNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}
bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The result is a view into the caller's text, so that text must stay alive and unchanged while
// the view is used.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::strchr(" \t\r\n", s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::strchr(" \t\r\n", s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

// Comments, processing instructions and, before the root element only, the document type
// declaration.
bool PlistParser::skipMisc(bool prolog) {
    // Loops because spaces, comments and instructions may follow one another in any order.
    // Reaching the end of the text also returns true; the caller's next step decides whether that
    // is an error.
    for (;;) {
        skipSpace();
        if (startsWith("<!--")) {
            if (!skipPast("-->", "comment")) {
                return false;
            }
        } else if (startsWith("<?")) {
            if (!skipPast("?>", "processing instruction")) {
                return false;
            }
        } else if (startsWith("<!DOCTYPE")) {
            if (!prolog) {
                return fail("a document type declaration is only allowed before <plist>");
            }
            if (!skipDoctype()) {
                return false;
            }
        } else {
            return true;
        }
    }
}

// Skipped without reading: its external identifier is never fetched and the entities of an
// internal subset are never defined, so a reference to one later is an error.
bool PlistParser::skipDoctype() {
    advance(std::strlen("<!DOCTYPE"));
    char quote = 0;
    int brackets = 0;
    while (!atEnd()) {
        const char c = m_text[m_pos];
        advance(1);
        // A '>' ends the declaration only outside quotes and brackets. In <!DOCTYPE plist
        // [<!ENTITY a "x>">]> the first is quoted and the second lies inside the brackets, so the
        // third one ends it.
        if (quote) {
            if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++brackets;
        } else if (c == ']') {
            --brackets;
        } else if (c == '>' && brackets <= 0) {
            return true;
        }
    }
    return fail("unterminated document type declaration");
}

// Reads an opening or self-closing tag and leaves the cursor after its '>'. The caller must skip
// spaces and comments first, as anything but '<' here is an error. When tag.empty comes back true
// there is no end tag to read.
bool PlistParser::readTag(Tag& tag) {
    if (atEnd()) {
        return fail("unexpected end of file, expected an element");
    }
    if (m_text[m_pos] != '<' || startsWith("</")) {
        if (m_text[m_pos] != '<') {
            return fail("unexpected text, expected an element");
        }
        return fail("unexpected closing tag, expected an element");
    }
    advance(1);
    const size_t start = m_pos;
    if (atEnd() || !isNameStart(m_text[m_pos])) {
        return fail("bad element name");
    }
    while (!atEnd() && isNameChar(m_text[m_pos])) {
        advance(1);
    }
    tag.name.assign(m_text, start, m_pos - start);
    tag.empty = false;
    // Attributes (the plist's version) are read past and ignored.
    for (;;) {
        skipSpace();
        if (atEnd()) {
            return fail("unterminated tag <" + tag.name + ">");
        }
        if (startsWith("/>")) {
            advance(2);
            tag.empty = true;
            return true;
        }
        if (m_text[m_pos] == '>') {
            advance(1);
            return true;
        }
        if (!isNameStart(m_text[m_pos])) {
            return fail("bad attribute in <" + tag.name + ">");
        }
        while (!atEnd() && isNameChar(m_text[m_pos])) {
            advance(1);
        }
        skipSpace();
        if (atEnd() || m_text[m_pos] != '=') {
            return fail("attribute without a value in <" + tag.name + ">");
        }
        advance(1);
        skipSpace();
        if (atEnd() || (m_text[m_pos] != '"' && m_text[m_pos] != '\'')) {
            return fail("attribute value must be quoted in <" + tag.name + ">");
        }
        const char quote = m_text[m_pos];
        advance(1);
        // The value runs to the next quote of the same kind, so the other kind may appear inside
        // it. The search does not move the cursor, so an unterminated value is reported on the
        // line of its opening quote.
        const size_t close = m_text.find(quote, m_pos);
        if (close == std::string::npos) {
            return fail("unterminated attribute value in <" + tag.name + ">");
        }
        advance(close + 1 - m_pos);
    }
}

bool PlistParser::readEndTag(const std::string& name) {
    const std::string expected = "</" + name;
    if (!startsWith(expected)) {
        return fail("expected </" + name + ">");
    }
    advance(expected.size());
    skipSpace();
    // The prefix match alone is not enough: </dictionary> begins with "</dict", and it is this
    // test for '>' after optional spaces that refuses it.
    if (atEnd() || m_text[m_pos] != '>') {
        return fail("expected </" + name + ">");
    }
    advance(1);
    return true;
}

// Expands the reference at the cursor, which must stand on '&', and appends the result to `out`.
// The cursor moves past the semicolon only on success.
bool PlistParser::readReference(std::string& out) {
    const size_t semicolon = m_text.find(';', m_pos);
    // The length limit stops a stray '&' from pairing with a semicolon far away in the text.
    if (semicolon == std::string::npos || semicolon - m_pos > 32) {
        return fail("'&' must start an entity reference such as &amp;");
    }
    const std::string_view name(m_text.data() + m_pos + 1, semicolon - m_pos - 1);
    if (!name.empty() && name.front() == '#') {
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        // For &#x41; the name is "#x41", the digits are "41" and base 16 gives 65; &#65; gives the
        // same 'A' in base 10.
        const std::string_view digits = name.substr(hex ? 2 : 1);
        uint32_t code = 0;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
        // from_chars stops at the first character it cannot use, so the end must be compared to
        // refuse trailing junk such as "65z". Zero, surrogates and values above 0x10FFFF are
        // refused before they reach Utf8::append.
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
            code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return fail("bad character reference &" + std::string(name) + ";");
        }
        Utf8::append(out, code);
    } else if (name == "lt") {
        out += '<';
    } else if (name == "gt") {
        out += '>';
    } else if (name == "amp") {
        out += '&';
    } else if (name == "quot") {
        out += '"';
    } else if (name == "apos") {
        out += '\'';
    } else {
        return fail("unknown entity &" + std::string(name) +
                    "; (only the predefined XML entities are expanded)");
    }
    advance(semicolon + 1 - m_pos);
    return true;
}

// Character data up to and including the element's end tag; comments are dropped, CDATA
// sections taken as they are.
bool PlistParser::readText(const std::string& element, std::string& out) {
    out.clear();
    for (;;) {
        if (atEnd()) {
            return fail("unterminated <" + element + ">");
        }
        const char c = m_text[m_pos];
        if (c == '&') {
            if (!readReference(out)) {
                return false;
            }
        } else if (c != '<') {
            out += c;
            advance(1);
        } else if (startsWith("<![CDATA[")) {
            advance(9);
            const size_t end = m_text.find("]]>", m_pos);
            if (end == std::string::npos) {
                return fail("unterminated CDATA section");
            }
            // Appended raw, without looking for references: &amp; inside a CDATA section stays
            // five characters, whereas in ordinary text it becomes one.
            out.append(m_text, m_pos, end - m_pos);
            advance(end + 3 - m_pos);
        } else if (startsWith("<!--")) {
            if (!skipPast("-->", "comment")) {
                return false;
            }
        } else if (startsWith("</")) {
            return readEndTag(element);
        } else {
            return fail("<" + element + "> holds text only, not elements");
        }
    }
}

// Reads the rest of the element whose opening tag the caller has just read, through its end tag.
// `out` is set only on success.
bool PlistParser::parseValue(const Tag& tag, int depth, Value& out) {
    // Bounds the recursion through parseDict and parseArray, so a deeply nested file ends in an
    // error instead of exhausting the stack.
    if (depth > Plist::kMaxDepth) {
        return fail("elements nested deeper than " + std::to_string(Plist::kMaxDepth) + " levels");
    }
    const std::string& name = tag.name;
    if (name == "dict") {
        return parseDict(tag, depth, out);
    }
    if (name == "array") {
        return parseArray(tag, depth, out);
    }
    if (name == "true" || name == "false") {
        if (!tag.empty) {
            // The long form <true></true> is accepted too, with only spaces, comments or
            // processing instructions between the tags.
            if (!skipMisc(false) || !readEndTag(name)) {
                return false;
            }
        }
        out = Value(name == "true");
        return true;
    }
    if (name != "string" && name != "real" && name != "integer" && name != "date" &&
        name != "data") {
        return fail("unknown element <" + name + ">");
    }
    std::string text;
    // A self-closing element leaves the text empty: <string/> is a valid empty string, but
    // <integer/> and <real/> fail the digits test below.
    if (!tag.empty && !readText(name, text)) {
        return false;
    }
    if (name == "string" || name == "date" || name == "data") {
        out = Value(std::move(text));
        return true;
    }
    // from_chars accepts neither leading spaces nor a '+', so both are removed first: " +12 " is
    // read as 12.
    std::string_view digits = trimmed(text);
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    const char* first = digits.data();
    const char* last = digits.data() + digits.size();
    if (name == "integer") {
        int64_t i = 0;
        const auto [end, ec] = std::from_chars(first, last, i);
        // Comparing the end with the last character refuses "12abc", which from_chars alone would
        // read as 12. A number too large for 64 bits comes back as an error code.
        if (digits.empty() || ec != std::errc() || end != last) {
            return fail("not an integer: \"" + text + "\"");
        }
        out = Value(i);
        return true;
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(first, last, d);
    // The finite test is needed because from_chars also accepts "inf" and "nan" as doubles.
    if (digits.empty() || ec != std::errc() || end != last || !std::isfinite(d)) {
        return fail("not a finite real number: \"" + text + "\"");
    }
    out = Value(d);
    return true;
}

// Reads key and value pairs until the closing tag. Spaces and comments are skipped before each
// tag, since readTag does not do so itself; <dict/> gives an empty map.
bool PlistParser::parseDict(const Tag& tag, int depth, Value& out) {
    ValueMap map;
    if (!tag.empty) {
        for (;;) {
            if (!skipMisc(false)) {
                return false;
            }
            if (startsWith("</")) {
                if (!readEndTag("dict")) {
                    return false;
                }
                break;
            }
            Tag keyTag;
            if (!readTag(keyTag)) {
                return false;
            }
            if (keyTag.name != "key") {
                return fail("expected <key> in <dict>, found <" + keyTag.name + ">");
            }
            std::string key;
            if (!keyTag.empty && !readText("key", key)) {
                return false;
            }
            if (!skipMisc(false)) {
                return false;
            }
            if (startsWith("</")) {
                return fail("key \"" + key + "\" has no value");
            }
            Tag valueTag;
            Value value;
            if (!readTag(valueTag)) {
                return false;
            }
            // Two keys in a row get a message naming the key that lacks a value; parseValue would
            // only report an unknown element.
            if (valueTag.name == "key") {
                return fail("key \"" + key + "\" has no value");
            }
            if (!parseValue(valueTag, depth + 1, value)) {
                return false;
            }
            // emplace would silently keep the first value, so a repeated key has to be caught
            // here. The test also comes before the key is moved from, as the message still uses
            // it.
            if (map.count(key)) {
                return fail("a second value for key \"" + key + "\"");
            }
            map.emplace(std::move(key), std::move(value));
        }
    }
    out = Value(std::move(map));
    return true;
}

// Elements keep their file order and may be of different types. Each is one level deeper than the
// array itself, and <array/> gives an empty vector.
bool PlistParser::parseArray(const Tag& tag, int depth, Value& out) {
    ValueVector vector;
    if (!tag.empty) {
        for (;;) {
            if (!skipMisc(false)) {
                return false;
            }
            if (startsWith("</")) {
                if (!readEndTag("array")) {
                    return false;
                }
                break;
            }
            Tag element;
            Value value;
            if (!readTag(element) || !parseValue(element, depth + 1, value)) {
                return false;
            }
            vector.push_back(std::move(value));
        }
    }
    out = Value(std::move(vector));
    return true;
}

std::optional<Value> PlistParser::parseDocument() {
    // A UTF-8 byte order mark is stepped over directly; it holds no newline, so the line count
    // stays right.
    if (startsWith("\xEF\xBB\xBF")) {
        m_pos = 3;
    }
    if (!skipMisc(true)) {
        return std::nullopt;
    }
    Tag root;
    if (!readTag(root)) {
        return std::nullopt;
    }
    if (root.name != "plist") {
        fail("the root element must be <plist>, not <" + root.name + ">");
        return std::nullopt;
    }
    if (root.empty) {
        fail("<plist> is empty");
        return std::nullopt;
    }
    if (!skipMisc(false)) {
        return std::nullopt;
    }
    Tag tag;
    Value value;
    // The value starts at depth 2 because <plist> is level 1. Exactly one value is taken: a second
    // one makes readEndTag fail, and an empty <plist></plist> fails in readTag on the closing tag.
    if (!readTag(tag) || !parseValue(tag, 2, value) || !skipMisc(false) || !readEndTag("plist") ||
        !skipMisc(false)) {
        return std::nullopt;
    }
    if (!atEnd()) {
        fail("content after </plist>");
        return std::nullopt;
    }
    return value;
}

std::optional<Value> Plist::parse(const std::string& text, const std::string& fileNameForErrors,
                                  std::string* error) {
    // Text shorter than the magic compares unequal and goes to the XML parser, where an empty file
    // is reported as an unexpected end.
    if (text.compare(0, BinaryPlistLayout::kMagic.size(), BinaryPlistLayout::kMagic) == 0) {
        return BinaryPlist::parse(text, fileNameForErrors, error);
    }
    PlistParser parser(text, fileNameForErrors);
    std::optional<Value> value = parser.parseDocument();
    if (!value && error) {
        *error = parser.error();
    }
    return value;
}

// The path doubles as the file name that starts parse errors.
std::optional<Value> Plist::load(const std::string& path, std::string* error) {
    std::string text;
    if (!readFileText(path, text, error)) {
        return std::nullopt;
    }
    return parse(text, path, error);
}

} // namespace engine

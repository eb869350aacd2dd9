// The one UTF-8 codec, and the JSON that the values and the trace are written as: whatever text
// goes in, what comes out is valid JSON that reads back as the text, mended the one way.
#include "engine/core/Utf8.h"
#include "core/IllFormedUtf8.h"
#include "engine/core/Trace.h"
#include "engine/core/Value.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Only the root returned by the parser is owned this way. What json_object_get() and
// json_array_get() return is borrowed and lives no longer than that root.
struct JsonDecref {
    void operator()(json_t* json) const { json_decref(json); }
};
using Json = std::unique_ptr<json_t, JsonDecref>;

// jansson's strict reading of `text`, failing the test when it is not JSON.
Json parsed(const std::string& text) {
    json_error_t error;
    Json json(json_loadb(text.data(), text.size(), JSON_DECODE_ANY | JSON_ALLOW_NUL, &error));
    EXPECT_TRUE(json) << "not JSON (" << error.text << "): " << text;
    return json;
}

std::string stringOf(const json_t* json) {
    // Taking the length from jansson keeps text after an embedded NUL. A null or non-string node
    // gives a marker that matches none of the expected texts, so the comparison fails instead of
    // crashing.
    return json && json_is_string(json)
               ? std::string(json_string_value(json), json_string_length(json))
               : "(not a string)";
}

TEST(Utf8, IllFormedTextIsMendedTheSameWayByTheCodecTheValuesAndTheTrace) {
    for (const test::IllFormedUtf8& c : test::illFormedUtf8Cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Utf8::isValid(c.input));
        EXPECT_EQ(Utf8::valid(c.input), c.mended);
        // The way to UTF-16 and back must mend as valid() does: "a\x80z" comes back as a, U+FFFD,
        // z.
        EXPECT_EQ(Utf8::fromUtf16(Utf8::toUtf16(c.input)), c.mended);

        const Json value = parsed(Value(c.input).toJson());
        EXPECT_EQ(stringOf(value.get()), c.mended);

        const Json map = parsed(Value(ValueMap{{c.input, c.input}}).toJson());
        ASSERT_TRUE(map);
        // Keys are mended like values, so the lookup uses the mended key. A C string is enough
        // here because no mended case contains a NUL.
        EXPECT_EQ(stringOf(json_object_get(map.get(), c.mended.c_str())), c.mended);

        TraceEvent event;
        event.kind = "log";
        event.fields = {{"text", c.input}};
        const Json line = parsed(event.toJsonLine());
        ASSERT_TRUE(line);
        EXPECT_EQ(stringOf(json_object_get(line.get(), "text")), c.mended);
    }
}

TEST(Utf8, OddButWellFormedTextReadsBackUnchanged) {
    // The explicit length 12 keeps the text after the NUL, where a plain literal would stop at
    // four characters. U+FFFD itself is well-formed, so finding one in the input is no sign of
    // damage.
    const std::vector<std::string> texts = {
        "",
        "plain",
        "quote \" backslash \\ slash /",
        std::string("nul \0 inside", 12),
        "controls \x01\x08\x0C\x1F\x7F \t\r\n",
        "K\xC3\xBChe \xE4\xB8\xAD \xF0\x9F\x90\x84",
        "\xEF\xBF\xBD already a replacement",
        "\xF4\x8F\xBF\xBF the last code point",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Utf8::isValid(text));
        EXPECT_EQ(Utf8::fromUtf16(Utf8::toUtf16(text)), text);
        const std::string json = Value(text).toJson();
        for (const char c : json) {
            // One bound catches bytes from 0x80 up whether char is signed or not: they are
            // negative and fail the first, or exceed 0x7F and fail the second.
            EXPECT_TRUE(c >= 0x20 && c <= 0x7F) << "ASCII, controls escaped: " << json;
        }
        EXPECT_EQ(stringOf(parsed(json).get()), text);

        TraceEvent event;
        event.time = 1.5;
        event.frame = 45;
        // The odd text also serves as the event's kind, so "ev" must be escaped as carefully as
        // the fields.
        event.kind = text;
        event.fields = {{"text", Value(ValueVector{text, 0.1, 2.0})}};
        const Json line = parsed(event.toJsonLine());
        ASSERT_TRUE(line);
        EXPECT_EQ(json_real_value(json_object_get(line.get(), "t")), 1.5);
        EXPECT_EQ(json_integer_value(json_object_get(line.get(), "f")), 45);
        EXPECT_EQ(stringOf(json_object_get(line.get(), "ev")), text);
        const json_t* field = json_object_get(line.get(), "text");
        ASSERT_TRUE(json_is_array(field));
        EXPECT_EQ(stringOf(json_array_get(field, 0)), text);
        EXPECT_EQ(json_real_value(json_array_get(field, 1)), 0.1);
        // 2.0 is written as 2, which jansson reads as an integer; for a real, json_integer_value()
        // would answer 0.
        EXPECT_EQ(json_integer_value(json_array_get(field, 2)), 2);
    }
}

TEST(Utf8, CodePointsThatAreNoCharactersAppendAReplacement) {
    // The replaced codes are both ends of the surrogate range and the first value past U+10FFFF.
    const struct {
        char32_t code;
        std::string utf8;
    } cases[] = {
        {U'A', "A"},
        {0xE9, "\xC3\xA9"},
        {0x1F404, "\xF0\x9F\x90\x84"},
        {0xD800, test::kReplacementUtf8},
        {0xDFFF, test::kReplacementUtf8},
        {0x110000, test::kReplacementUtf8},
    };
    for (const auto& c : cases) {
        std::string out = "x";
        Utf8::append(out, c.code);
        EXPECT_EQ(out, "x" + c.utf8) << std::hex << static_cast<uint32_t>(c.code);
    }
    // The literal is split because b is a hex digit and would otherwise become part of the \x
    // escape. The lone surrogate turns into one replacement and the b after it survives.
    EXPECT_EQ(Utf8::fromUtf16(u"a\xD800"
                              u"b"),
              "a" + test::kReplacementUtf8 + "b");
}

} // namespace
} // namespace engine

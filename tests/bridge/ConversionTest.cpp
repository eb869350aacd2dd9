/*
 * Checks how NDKHelper turns jansson trees into engine values and back, and where it stops at deep
 * nesting. The two directions are not inverse: JSON numbers and booleans arrive as strings, while
 * native ones have no JSON form. Expected results are compared as values on the way in and as
 * compact, sorted text on the way out.
 */
#include "game/bridge/NDKHelper.h"
#include "support/game/GameTest.h"

#include <gtest/gtest.h>

#include <jansson.h>
#include <pthread.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Drops the one reference that the pointer owns; unique_ptr skips this for null, as after a failed
// parse.
struct JsonRelease {
    void operator()(json_t* json) const { json_decref(json); }
};
using Json = std::unique_ptr<json_t, JsonRelease>;

Json parse(const std::string& text) {
    json_error_t error;
    // Without JSON_DECODE_ANY jansson takes only an array or object at the top, and cases such as
    // 42 would fail to parse.
    Json json(json_loads(text.c_str(), JSON_DECODE_ANY, &error));
    EXPECT_TRUE(json) << text << ": " << error.text;
    return json;
}

// Compact, keys sorted; "(none)" for no value.
std::string print(json_t* json) {
    if (!json) {
        return "(none)";
    }
    char* text = json_dumps(json, JSON_COMPACT | JSON_SORT_KEYS | JSON_ENCODE_ANY);
    std::string out = text ? text : "(unprintable)";
    // json_dumps hands over a malloc'ed string, or null on failure, which free accepts.
    std::free(text);
    return out;
}

// `levels` arrays inside each other around a string.
std::string nested(int levels) {
    // nested(2) gives [["x"]].
    return std::string(static_cast<size_t>(levels), '[') + "\"x\"" +
           std::string(static_cast<size_t>(levels), ']');
}

class ConversionTest : public game::test::GameTest {};

TEST_F(ConversionTest, JsonToNativeValues) {
    // Reals keep six significant digits, so 1234567.0 becomes 1.23457e+06. Integers stay exact:
    // 9007199254740993 is 2^53 + 1, which a double could not hold.
    const std::vector<std::pair<const char*, Value>> cases = {
        {"true", "1"},
        {"false", "0"},
        {"42", "42"},
        {"-7", "-7"},
        {"9007199254740993", "9007199254740993"},
        {"0.5", "0.5"},
        {"3.14159265", "3.14159"},
        {"100.0", "100"},
        {"1234567.0", "1.23457e+06"},
        {"1e-7", "1e-07"},
        {R"("text")", "text"},
        {R"("")", ""},
        {"null", Value()},
        {"{}", ValueMap{}},
        {"[]", ValueVector{}},
        {R"({"bundleid":"loadADMob"})", ValueMap{{"bundleid", "loadADMob"}}},
        {R"({"a":{"b":[1,"x",true,null,{"c":false}]},"n":null})",
         ValueMap{{"a", ValueMap{{"b", ValueVector{"1", "x", "1", Value(), ValueMap{{"c", "0"}}}}}},
                  {"n", Value()}}},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(NDKHelper::GetObjectFromJson(parse(text).get()), expected);
    }
    EXPECT_EQ(NDKHelper::GetObjectFromJson(nullptr), Value()) << "a missing value";
}

TEST_F(ConversionTest, NativeValuesToJson) {
    // The bytes \xff and \xc3 alone are not valid UTF-8. In a map, a bad key drops its entry just
    // as a bad value does.
    const std::vector<std::pair<Value, const char*>> cases = {
        {"text", R"("text")"},
        {"gr\u00fc\u00dfe", "\"gr\u00fc\u00dfe\""},
        {ValueMap{}, "{}"},
        {ValueVector{}, "[]"},
        {ValueMap{{"bundleid", "loadADMob"}}, R"({"bundleid":"loadADMob"})"},
        {ValueMap{{"a", ValueVector{"x", ValueMap{{"b", "c"}}}}}, R"({"a":["x",{"b":"c"}]})"},
        // Kinds without a JSON form give nothing, and are left out of what holds them.
        {Value(), "(none)"},
        {true, "(none)"},
        {5, "(none)"},
        {2.5, "(none)"},
        {"\xff", "(none)"},
        {ValueMap{{"n", 5}, {"s", "x"}, {"bad", "\xc3"}, {"\xff", "y"}}, R"({"s":"x"})"},
        {ValueVector{"x", 1, Value(), true, "y"}, R"(["x","y"])"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(expected);
        const Json json(NDKHelper::GetJsonFromObject(value));
        EXPECT_EQ(print(json.get()), expected);
    }
}

TEST_F(ConversionTest, NestingBeyondTheLimitConvertsToNoObjectWithOneLogLine) {
    const Json deepest(parse(nested(NDKHelper::kMaxJsonDepth)));
    Value value = NDKHelper::GetObjectFromJson(deepest.get());
    for (int level = 0; level < NDKHelper::kMaxJsonDepth; ++level) {
        ASSERT_EQ(value.type(), Value::Type::Vector) << level;
        // The element lives inside the vector being replaced, so it is first copied into a Value
        // of its own.
        value = Value(value.asVector().at(0));
    }
    EXPECT_EQ(value, Value("x"));
    EXPECT_TRUE(logLines().empty());

    // One level more gives up the whole tree, not just its innermost part.
    const Json tooDeep(parse(nested(NDKHelper::kMaxJsonDepth + 1)));
    EXPECT_EQ(NDKHelper::GetObjectFromJson(tooDeep.get()), Value());
    EXPECT_EQ(logLines().size(), 1u);
}

// As deep as the parser accepts, converted on a thread with a small stack, as a Java service
// thread may have: no overflow (AddressSanitizer reports one as a crash).
TEST_F(ConversionTest, DeepestParsableJsonConvertsOnASmallStack) {
    struct Job {
        json_t* json;
        // Preset to something other than the expected empty value, so that a conversion that never
        // ran cannot pass.
        Value result = Value("not run");
    };
    const Json deep(parse("{\"a\":" + nested(2000) + "}"));
    Job job{deep.get()};

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // 128 KiB over 2001 levels is about 65 bytes each, too little for recursion to the bottom.
    pthread_attr_setstacksize(&attributes, 128 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* argument) -> void* {
                      auto* work = static_cast<Job*>(argument);
                      work->result = NDKHelper::GetObjectFromJson(work->json);
                      return nullptr;
                  },
                  &job),
              0);
    // The thread works on locals of this test, so it must end before the result is read and they
    // go away.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(job.result, Value());
}

} // namespace

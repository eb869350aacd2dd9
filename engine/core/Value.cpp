#include "engine/core/Value.h"

#include "engine/core/Utf8.h"

#include <jansson.h>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace engine {

namespace {
// The accessors return references, so a type mismatch needs an object that outlives the call.
const std::string kEmptyString;
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// The fewest significant digits (1 to 17) that read back as `d`.
int shortestDigits(double d) {
    char buffer[32];
    // 595.45 fails at four digits (595.5, or 595.4) and reads back at five, so the answer is 5.
    // Seventeen digits suffice for any double, so that case needs no test.
    for (int digits = 1; digits < 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, d);
        if (std::strtod(buffer, nullptr) == d) {
            return digits;
        }
    }
    return 17;
}

struct JsonDecref {
    void operator()(json_t* json) const { json_decref(json); }
};
using JsonPtr = std::unique_ptr<json_t, JsonDecref>;

// jansson's tree of `value`. Text is mended to valid UTF-8 first (jansson refuses anything
// else); whole numbers are written as integers (200, not 200.0); `digits` grows to what the
// dearest real needs to read back exactly.
json_t* toJansson(const Value& value, int& digits) {
    // The caller owns the returned reference; the "_new" setters below take it over, so nested
    // values need no decref of their own.
    switch (value.type()) {
    case Value::Type::Null:
        return json_null();
    case Value::Type::Bool:
        return json_boolean(value.asBool());
    case Value::Type::Int:
        return json_integer(value.asInt());
    case Value::Type::Double: {
        const double d = value.asDouble();
        if (!std::isfinite(d)) {
            return json_null();
        }
        // Below 1e15 a double holds whole numbers exactly and the cast cannot overflow. Larger
        // ones stay reals, and -0.0 is written as 0.
        if (d == std::floor(d) && std::fabs(d) < 1e15) {
            return json_integer(static_cast<json_int_t>(d));
        }
        // Only ever raised: with 0.5 (one digit) and 595.45 (five) in one tree, both are written
        // with precision 5.
        digits = std::max(digits, shortestDigits(d));
        return json_real(d);
    }
    case Value::Type::String: {
        const std::string text = Utf8::valid(value.asString());
        // The unchecked call is enough because the text was just mended; the explicit length keeps
        // embedded zero bytes.
        return json_stringn_nocheck(text.data(), text.size());
    }
    case Value::Type::Vector: {
        json_t* array = json_array();
        for (const Value& element : value.asVector()) {
            json_array_append_new(array, toJansson(element, digits));
        }
        return array;
    }
    case Value::Type::Map: {
        json_t* object = json_object();
        for (const auto& [key, element] : value.asMap()) {
            // Two ill-formed keys may mend to the same name, and then the later one replaces the
            // earlier.
            const std::string name = Utf8::valid(key);
            json_object_setn_new_nocheck(object, name.data(), name.size(),
                                         toJansson(element, digits));
        }
        return object;
    }
    }
    return json_null();
}

std::string dump(const json_t* json, int digits) {
    // JSON_ENCODE_ANY lets a bare string, number or null be the whole text; without it jansson
    // accepts only an array or object at the top.
    char* text = json_dumps(json, JSON_COMPACT | JSON_ENSURE_ASCII | JSON_ENCODE_ANY |
                                      JSON_REAL_PRECISION(digits));
    std::string out = text ? text : "null";
    std::free(text);
    return out;
}

} // namespace

// Below it every whole number is a float of its own, so a whole float is its own shortest
// decimal, which the double holds exactly (checked for all of them against the long way).
constexpr float kWholeFloatsBelow = 16777216.0f; // 2^24

Value::Value(float v) {
    // The double nearest the float's shortest decimal; from_chars rounds as strtod does, without
    // its locale (a touch's two coordinates are traced this way at every touch, and a touch on a
    // node's centre often lands on whole design points).
    double nearest = v;
    const bool wholeAndShort = std::fabs(v) < kWholeFloatsBelow && std::trunc(v) == v;
    if (std::isfinite(v) && !wholeAndShort) {
        char buffer[32];
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, v);
        std::from_chars(buffer, written.ptr, nearest);
    }
    m_data = nearest;
}

bool Value::asBool() const {
    const bool* v = std::get_if<bool>(&m_data);
    return v ? *v : false;
}

// A Double answers 0 here and is not truncated, whereas asDouble() does convert an Int.
int64_t Value::asInt() const {
    if (const int64_t* v = std::get_if<int64_t>(&m_data)) {
        return *v;
    }
    return 0;
}

double Value::asDouble() const {
    if (const double* v = std::get_if<double>(&m_data)) {
        return *v;
    }
    if (const int64_t* v = std::get_if<int64_t>(&m_data)) {
        return static_cast<double>(*v);
    }
    return 0;
}

const std::string& Value::asString() const {
    const std::string* v = std::get_if<std::string>(&m_data);
    return v ? *v : kEmptyString;
}

const ValueVector& Value::asVector() const {
    const ValueVector* v = std::get_if<ValueVector>(&m_data);
    return v ? *v : kEmptyVector;
}

const ValueMap& Value::asMap() const {
    const ValueMap* v = std::get_if<ValueMap>(&m_data);
    return v ? *v : kEmptyMap;
}

std::string Value::toJson() const {
    int digits = 1;
    const JsonPtr json(toJansson(*this, digits));
    return dump(json.get(), digits);
}

std::string Value::objectToJson(const std::vector<std::pair<std::string, Value>>& members) {
    int digits = 1;
    const JsonPtr object(json_object());
    for (const auto& [key, element] : members) {
        const std::string name = Utf8::valid(key);
        json_object_setn_new_nocheck(object.get(), name.data(), name.size(),
                                     toJansson(element, digits));
    }
    return dump(object.get(), digits);
}

} // namespace engine

#include "engine/core/Value.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
const std::string kEmptyString;
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;

// Decodes one UTF-8 sequence starting at text[i]; invalid bytes decode as U+FFFD.
char32_t decodeUtf8(const std::string& text, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (lead >= 0x80 && extra == 0) {
        ++i;
        return 0xFFFD;
    }
    char32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra; ++k, ++i) {
        if (i >= text.size() || (byte(i) & 0xC0) != 0x80) {
            return 0xFFFD;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    return code;
}

void appendEscape(std::string& out, unsigned unit) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u%04x", unit & 0xFFFFu);
    out += buffer;
}

void appendJson(std::string& out, const Value& value) {
    switch (value.type()) {
    case Value::Type::Null:
        out += "null";
        break;
    case Value::Type::Bool:
        out += value.asBool() ? "true" : "false";
        break;
    case Value::Type::Int:
        out += std::to_string(value.asInt());
        break;
    case Value::Type::Double: {
        const double d = value.asDouble();
        if (!std::isfinite(d)) {
            out += "null";
            break;
        }
        char buffer[32];
        if (d == std::floor(d) && std::fabs(d) < 1e15) {
            // Whole numbers as integers: 200, not 2e+02.
            std::snprintf(buffer, sizeof buffer, "%.0f", d);
            out += buffer;
            break;
        }
        // Shortest text that reads back the same.
        for (int precision = 1; precision <= 17; ++precision) {
            std::snprintf(buffer, sizeof buffer, "%.*g", precision, d);
            if (std::strtod(buffer, nullptr) == d) {
                break;
            }
        }
        out += buffer;
        break;
    }
    case Value::Type::String:
        appendJsonString(out, value.asString());
        break;
    case Value::Type::Vector: {
        out += '[';
        bool first = true;
        for (const Value& element : value.asVector()) {
            if (!first) {
                out += ',';
            }
            first = false;
            appendJson(out, element);
        }
        out += ']';
        break;
    }
    case Value::Type::Map: {
        out += '{';
        bool first = true;
        for (const auto& [key, element] : value.asMap()) {
            if (!first) {
                out += ',';
            }
            first = false;
            appendJsonString(out, key);
            out += ':';
            appendJson(out, element);
        }
        out += '}';
        break;
    }
    }
}
} // namespace

Value::Value(float v) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    *result.ptr = '\0';
    m_data = std::isfinite(v) ? std::strtod(buffer, nullptr) : static_cast<double>(v);
}

bool Value::asBool() const {
    const bool* v = std::get_if<bool>(&m_data);
    return v ? *v : false;
}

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
    std::string out;
    appendJson(out, *this);
    return out;
}

void appendJsonString(std::string& out, const std::string& text) {
    out += '"';
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    appendEscape(out, c);
                } else {
                    out += static_cast<char>(c);
                }
            }
            continue;
        }
        const char32_t code = decodeUtf8(text, i);
        if (code >= 0x10000) {
            const char32_t v = code - 0x10000;
            appendEscape(out, 0xD800 + (v >> 10));
            appendEscape(out, 0xDC00 + (v & 0x3FF));
        } else {
            appendEscape(out, code);
        }
    }
    out += '"';
}

} // namespace engine

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

// A dynamically typed value: the engine's parameter objects (dictionary, array, string) and the
// fields of trace events. Null stands for "no object".
class Value {
public:
    enum class Type { Null, Bool, Int, Double, String, Vector, Map };

    Value() = default;
    Value(bool v) : m_data(v) {}              // NOLINT(google-explicit-constructor)
    Value(int v) : m_data(int64_t{v}) {}      // NOLINT
    Value(unsigned v) : m_data(int64_t{v}) {} // NOLINT
    Value(int64_t v) : m_data(v) {}           // NOLINT
    Value(uint64_t v) : m_data(int64_t(v)) {} // NOLINT
    Value(double v) : m_data(v) {}            // NOLINT
    // Keeps the decimal value the float was written as: 595.45f stays 595.45, not 595.4500122.
    Value(float v);                                  // NOLINT
    Value(const char* v) : m_data(std::string(v)) {} // NOLINT
    Value(std::string v) : m_data(std::move(v)) {}   // NOLINT
    Value(ValueVector v) : m_data(std::move(v)) {}   // NOLINT
    Value(ValueMap v) : m_data(std::move(v)) {}      // NOLINT

    [[nodiscard]] Type type() const { return static_cast<Type>(m_data.index()); }
    [[nodiscard]] bool isNull() const { return type() == Type::Null; }

    // Typed access; a value of another type answers the zero of the asked type.
    [[nodiscard]] bool asBool() const;
    [[nodiscard]] int64_t asInt() const;
    [[nodiscard]] double asDouble() const;
    [[nodiscard]] const std::string& asString() const;
    [[nodiscard]] const ValueVector& asVector() const;
    [[nodiscard]] const ValueMap& asMap() const;

    // Compact JSON text, written by jansson: non-ASCII as \u escapes (surrogate pairs beyond the
    // BMP), ill-formed UTF-8 mended (engine/core/Utf8), whole numbers as integers, other reals in
    // as many significant digits as the dearest real of the text needs to read back exactly
    // (so a lone real takes the fewest), and NaN or infinity as null.
    [[nodiscard]] std::string toJson() const;
    // The same for an object whose members keep the order given (a later one of the same key
    // replaces an earlier one).
    [[nodiscard]] static std::string
    objectToJson(const std::vector<std::pair<std::string, Value>>& members);

    bool operator==(const Value&) const = default;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, ValueVector, ValueMap> m_data;
};

} // namespace engine

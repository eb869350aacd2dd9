#pragma once

#include "engine/core/Value.h"

#include <cstddef>
#include <map>
#include <string>

namespace engine {
class SettingsStore;
struct TraceEvent;
} // namespace engine

namespace host {

// What the stored settings must hold: for every key, the last value the trace reported written
// to it ("store" events carry the key, the type and the value). Checked against the store after
// it has been closed and opened again, it shows that no stored setting was lost: each value
// whose write returned is in the file the next launch reads.
class SettingsWitness {
public:
    // Takes note of a "store" event; other events are ignored.
    void observe(const engine::TraceEvent& event);
    // "" when the store answers every noted key with its last written value and type; else one
    // line naming the first key that differs and both values.
    [[nodiscard]] std::string verify(const engine::SettingsStore& store) const;
    [[nodiscard]] size_t keyCount() const { return m_written.size(); }

private:
    struct Written {
        std::string type; // "bool", "int", "float" or "string", as the store's events name them
        engine::Value value;
    };
    std::map<std::string, Written> m_written;
};

} // namespace host

#pragma once

#include "engine/core/Value.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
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
    // verify(), for the one store this witness watches: left out while neither that store (its
    // changeCount()) nor what the trace said was written has moved since a verify that found
    // nothing lost, since the answer would be the same.
    [[nodiscard]] std::string verifyUnlessUnchanged(const engine::SettingsStore& store);
    [[nodiscard]] size_t keyCount() const { return m_written.size(); }

private:
    struct Written {
        std::string type; // "bool", "int", "float" or "string", as the store's events name them
        engine::Value value;
    };
    std::map<std::string, Written> m_written;
    // The store's change count at the last verify that held, until a write is noted.
    std::optional<uint64_t> m_heldAtChange;
};

} // namespace host

/*
 * Keeps the last value that each key was reported written with, then reads those keys back from a
 * store and reports the first mismatch. observe() has to see the writes before verify() can vouch
 * for them; with none noted, verify() finds nothing wrong.
 */
#include "host/monkey/SettingsWitness.h"

#include "engine/core/Trace.h"
#include "engine/storage/SettingsStore.h"

#include <optional>

namespace host {

namespace {

// The key's value as the store answers it for `type`, or none when the key is missing or holds
// another type: the store answers both of two different defaults only then.
std::optional<engine::Value> readBack(const engine::SettingsStore& store, const std::string& key,
                                      const std::string& type) {
    // A stored true answers true to both defaults and is returned. A missing bool answers false
    // and then true, and the difference shows that nothing is there.
    engine::Value first;
    engine::Value second;
    if (type == "bool") {
        first = store.getBool(key, false);
        second = store.getBool(key, true);
    } else if (type == "int") {
        first = store.getInteger(key, 0);
        second = store.getInteger(key, 1);
    } else if (type == "float") {
        first = store.getFloat(key, 0.0f);
        second = store.getFloat(key, 1.0f);
    } else {
        // Any type name other than the three above is read as a string.
        first = store.getString(key, "");
        second = store.getString(key, "-");
    }
    if (first != second) {
        return std::nullopt;
    }
    return first;
}

} // namespace

void SettingsWitness::observe(const engine::TraceEvent& event) {
    if (event.kind != "store") {
        return;
    }
    // Assignment replaces an earlier entry, including its type, so a key rewritten as another type
    // is checked as the new one.
    m_written[event.field("key").asString()] =
        Written{event.field("type").asString(), event.field("value")};
}

// Keys are checked in the map's sorted order, so the first one named is not necessarily the first
// one written.
std::string SettingsWitness::verify(const engine::SettingsStore& store) const {
    for (const auto& [key, written] : m_written) {
        const std::optional<engine::Value> stored = readBack(store, key, written.type);
        if (!stored) {
            return "\"" + key + "\" is missing (last written as " + written.type + " " +
                   written.value.toJson() + ")";
        }
        if (*stored != written.value) {
            return "\"" + key + "\" holds " + stored->toJson() + ", but was last written as " +
                   written.value.toJson();
        }
    }
    return {};
}

} // namespace host

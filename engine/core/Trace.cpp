/*
 * Builds events from the engine's effects and hands them to the sink that is set, if there is one.
 * Each event is stamped with the time and frame that setClock() last stored, so events between two
 * calls share a stamp. A sink can then keep the events in memory or write their JSON lines.
 */
#include "engine/core/Trace.h"

#include <cstdio>
#include <mutex>

namespace engine {

std::atomic<TraceSink*> Trace::s_sink{nullptr};

namespace {
std::mutex g_emitMutex;
double g_time = 0;
uint64_t g_frame = 0;
const Value kNull;
} // namespace

const Value& TraceEvent::field(std::string_view name) const {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return value;
        }
    }
    // A static null, so that the returned reference stays valid when no field matches.
    return kNull;
}

std::string TraceEvent::toJsonLine() const {
    // The stamp keeps its fixed four decimals, which jansson has no way to write; the members
    // after it, the kind first, are jansson's object with its opening brace left off.
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "{\"t\":%.4f,\"f\":%llu,", time,
                  static_cast<unsigned long long>(frame));
    std::vector<std::pair<std::string, Value>> members;
    members.reserve(fields.size() + 1);
    members.emplace_back("ev", kind);
    members.insert(members.end(), fields.begin(), fields.end());
    // Dropping the brace joins the parts: {"t":1.5000,"f":90, and then "ev":"log","text":"hi"}.
    // The "ev" member is always there, so the stamp's trailing comma always has a member after it.
    return stamp + Value::objectToJson(members).substr(1);
}

void Trace::emit(std::string_view kind, Fields fields) {
    TraceSink* target = sink();
    if (!target) {
        return;
    }
    TraceEvent event;
    event.kind = kind;
    event.fields.reserve(fields.size());
    for (const auto& [key, value] : fields) {
        event.fields.emplace_back(key, value);
    }
    // Held through take(), so sinks get events one at a time with time and frame from the same
    // setClock(). The mutex is not recursive: a sink must not emit from take().
    std::lock_guard lock(g_emitMutex);
    event.time = g_time;
    event.frame = g_frame;
    target->take(std::move(event));
}

void Trace::setClock(double time, uint64_t frame) {
    std::lock_guard lock(g_emitMutex);
    g_time = time;
    g_frame = frame;
}

void MemoryTraceSink::record(const TraceEvent& event) {
    m_events.push_back(event);
}

void MemoryTraceSink::take(TraceEvent&& event) {
    m_events.push_back(std::move(event));
}

std::vector<TraceEvent> MemoryTraceSink::ofKind(std::string_view kind) const {
    std::vector<TraceEvent> out;
    for (const TraceEvent& event : m_events) {
        if (event.kind == kind) {
            out.push_back(event);
        }
    }
    return out;
}

size_t MemoryTraceSink::count(std::string_view kind) const {
    size_t n = 0;
    for (const TraceEvent& event : m_events) {
        n += event.kind == kind ? 1 : 0;
    }
    return n;
}

} // namespace engine

#pragma once

#include "engine/core/Value.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// One observable effect of the engine, stamped with virtual time and frame number.
struct TraceEvent {
    double time = 0;    // virtual seconds since the director's clock started
    uint64_t frame = 0; // frames ticked so far
    std::string kind;   // "scene", "anim", "effect", "store", "java-out", ...
    std::vector<std::pair<std::string, Value>> fields;

    // The field's value, or null when the event has no such field.
    [[nodiscard]] const Value& field(std::string_view name) const;
    // {"t":..,"f":..,"ev":kind, fields...} on one line.
    [[nodiscard]] std::string toJsonLine() const;
};

class TraceSink {
public:
    virtual ~TraceSink() = default;
    // Called in the order the effects happen, from the thread that caused them.
    virtual void record(const TraceEvent& event) = 0;
    // The event Trace::emit made, handed over: a sink that keeps its events moves it in rather
    // than copying it. Called as record() is; by default it is record().
    virtual void take(TraceEvent&& event) { record(event); }
};

// The process-wide trace. Emitting costs one atomic load while no sink is set.
class Trace {
public:
    using Fields = std::initializer_list<std::pair<const char*, Value>>;

    static void setSink(TraceSink* sink) { s_sink.store(sink, std::memory_order_release); }
    [[nodiscard]] static TraceSink* sink() { return s_sink.load(std::memory_order_acquire); }
    [[nodiscard]] static bool enabled() { return sink() != nullptr; }

    static void emit(std::string_view kind, Fields fields = {});

    // The director stamps the clock at the start of every frame.
    static void setClock(double time, uint64_t frame);

private:
    static std::atomic<TraceSink*> s_sink;
};

// A sink that keeps every event in memory, for tests and the host's autoplay.
class MemoryTraceSink : public TraceSink {
public:
    void record(const TraceEvent& event) override;
    void take(TraceEvent&& event) override;

    [[nodiscard]] const std::vector<TraceEvent>& events() const { return m_events; }
    [[nodiscard]] std::vector<TraceEvent> ofKind(std::string_view kind) const;
    [[nodiscard]] size_t count(std::string_view kind) const;
    void clear() { m_events.clear(); }

private:
    std::vector<TraceEvent> m_events;
};

// Installs a sink for the lifetime of the guard and restores the previous one after.
class ScopedTraceSink {
public:
    explicit ScopedTraceSink(TraceSink* sink) : m_previous(Trace::sink()) { Trace::setSink(sink); }
    ~ScopedTraceSink() { Trace::setSink(m_previous); }
    ScopedTraceSink(const ScopedTraceSink&) = delete;
    ScopedTraceSink& operator=(const ScopedTraceSink&) = delete;

private:
    TraceSink* m_previous;
};

} // namespace engine

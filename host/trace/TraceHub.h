#pragma once

#include "engine/core/Trace.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class TraceWriter;
}

namespace host {

using engine::TraceWriter;

// The host's trace sink: every event goes to the trace file (when one is written), is counted
// for the summary, and is kept in a window that the autoplay and scripts watch. The window holds
// the events from a position its user moves on (discardBefore), so a long run does not keep its
// whole history; positions count every event since launch.
//
// Events may be recorded from any thread; a match function runs with the hub locked, so it must
// not emit trace events itself.
class TraceHub : public engine::TraceSink {
public:
    static constexpr size_t kRecentKept = 12;

    void setWriter(TraceWriter* writer) { m_writer = writer; }
    void record(const engine::TraceEvent& event) override;
    // As record(), keeping the event itself in the window.
    void take(engine::TraceEvent&& event) override;
    using Observer = std::function<void(const engine::TraceEvent&)>;
    // Is first shown the events the window holds, then every event as it is recorded, whatever
    // the window keeps (empty: none). It runs with the hub locked (on the recording thread), so
    // it must not emit trace events or call the hub.
    void setObserver(Observer observer);

    // The position the next event will get.
    [[nodiscard]] size_t end() const;
    using Match = std::function<bool(const engine::TraceEvent&)>;
    // The position of the first kept event from `position` on (from the window's start if it
    // begins later) that matches.
    [[nodiscard]] std::optional<size_t> find(size_t position, const Match& match) const;
    // As find, for a search repeated while the trace grows: `from` moves past the events looked
    // at that did not match (to the match, when there is one), so that the next search with the
    // same match reads only what was recorded since.
    [[nodiscard]] std::optional<size_t> findOnward(size_t& from, const Match& match) const;
    [[nodiscard]] bool anySince(size_t position, const Match& match) const {
        return find(position, match).has_value();
    }
    // A copy of the kept event at `position`, which must be in the window.
    [[nodiscard]] engine::TraceEvent at(size_t position) const;
    // Events before `position` are no longer needed.
    void discardBefore(size_t position);

    [[nodiscard]] size_t count(const std::string& kind) const;
    // The last events recorded, as JSON lines, for a report of where a run got stuck.
    [[nodiscard]] std::vector<std::string> recentLines() const;

private:
    mutable std::mutex m_mutex;
    TraceWriter* m_writer = nullptr;
    Observer m_observer;
    std::deque<engine::TraceEvent> m_events;
    size_t m_first = 0;
    std::map<std::string, size_t, std::less<>> m_counts;
    std::deque<engine::TraceEvent> m_recent; // the last events discarded from the window
};

} // namespace host

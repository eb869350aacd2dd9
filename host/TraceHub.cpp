/*
 * Stores trace events under positions that stay fixed while old events are dropped from the front.
 * Recording also feeds the writer, the observer, the counts by kind and a short list of recent
 * events, and discarding touches none of these. Each method that reads or changes this state holds
 * the one mutex, also while it calls an observer or a match function.
 */
#include "host/TraceHub.h"

#include "host/TraceWriter.h"

#include <algorithm>

namespace host {

void TraceHub::record(const engine::TraceEvent& event) {
    std::lock_guard lock(m_mutex);
    if (m_writer) {
        m_writer->record(event);
    }
    ++m_counts[event.kind];
    if (m_observer) {
        m_observer(event);
    }
    m_events.push_back(event);
    m_recent.push_back(event);
    if (m_recent.size() > kRecentKept) {
        m_recent.pop_front();
    }
}

void TraceHub::setObserver(Observer observer) {
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
    // A new observer is first given the events still held; the lock keeps new ones out meanwhile,
    // so none is missed or seen twice.
    if (m_observer) {
        for (const engine::TraceEvent& event : m_events) {
            m_observer(event);
        }
    }
}

size_t TraceHub::end() const {
    std::lock_guard lock(m_mutex);
    return m_first + m_events.size();
}

engine::TraceEvent TraceHub::at(size_t position) const {
    std::lock_guard lock(m_mutex);
    // With m_first at 100, position 103 is element 3.
    return m_events.at(position - m_first);
}

std::optional<size_t> TraceHub::find(size_t position, const Match& match) const {
    return findOnward(position, match);
}

std::optional<size_t> TraceHub::findOnward(size_t& from, const Match& match) const {
    std::lock_guard lock(m_mutex);
    for (size_t i = from > m_first ? from - m_first : 0; i < m_events.size(); ++i) {
        if (match(m_events[i])) {
            // A match leaves from on the event itself, not past it; a miss moves it to the end, so
            // the next search reads only newer events.
            from = m_first + i;
            return from;
        }
    }
    from = std::max(from, m_first + m_events.size());
    return std::nullopt;
}

void TraceHub::discardBefore(size_t position) {
    std::lock_guard lock(m_mutex);
    while (m_first < position && !m_events.empty()) {
        m_events.pop_front();
        ++m_first;
    }
}

size_t TraceHub::count(const std::string& kind) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_counts.find(kind);
    return it == m_counts.end() ? 0 : it->second;
}

std::vector<std::string> TraceHub::recentLines() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    out.reserve(m_recent.size());
    for (const engine::TraceEvent& event : m_recent) {
        out.push_back(event.toJsonLine());
    }
    return out;
}

} // namespace host

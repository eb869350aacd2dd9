#include "host/trace/TraceHub.h"

#include "engine/core/TraceWriter.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace host {

void TraceHub::record(const engine::TraceEvent& event) {
    take(engine::TraceEvent(event));
}

void TraceHub::take(engine::TraceEvent&& event) {
    std::lock_guard lock(m_mutex);
    if (m_writer) {
        m_writer->record(event);
    }
    ++m_counts[event.kind];
    if (m_observer) {
        m_observer(event);
    }
    m_events.push_back(std::move(event)); // last: the others see it whole
}

void TraceHub::setObserver(Observer observer) {
    std::lock_guard lock(m_mutex);
    m_observer = std::move(observer);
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
    return m_events.at(position - m_first);
}

std::optional<size_t> TraceHub::find(size_t position, const Match& match) const {
    return findOnward(position, match);
}

std::optional<size_t> TraceHub::findOnward(size_t& from, const Match& match) const {
    std::lock_guard lock(m_mutex);
    const size_t skipped = std::min(from > m_first ? from - m_first : 0, m_events.size());
    // Walked by iterator: the autoplay's waits look at every event since their step began, at
    // every frame, and indexing a deque costs more than stepping through it.
    for (auto it = m_events.begin() + static_cast<std::ptrdiff_t>(skipped); it != m_events.end();
         ++it) {
        if (match(*it)) {
            from = m_first + static_cast<size_t>(it - m_events.begin());
            return from;
        }
    }
    from = std::max(from, m_first + m_events.size());
    return std::nullopt;
}

void TraceHub::discardBefore(size_t position) {
    std::lock_guard lock(m_mutex);
    const size_t count = std::min(position > m_first ? position - m_first : 0, m_events.size());
    // Only the last of them can be among recentLines()'s: those are moved, the rest let go of
    // at once.
    const auto end = m_events.begin() + static_cast<std::ptrdiff_t>(count);
    const auto kept = end - static_cast<std::ptrdiff_t>(std::min(count, kRecentKept));
    std::move(kept, end, std::back_inserter(m_recent));
    while (m_recent.size() > kRecentKept) {
        m_recent.pop_front();
    }
    m_events.erase(m_events.begin(), end);
    m_first += count;
}

size_t TraceHub::count(const std::string& kind) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_counts.find(kind);
    return it == m_counts.end() ? 0 : it->second;
}

std::vector<std::string> TraceHub::recentLines() const {
    std::lock_guard lock(m_mutex);
    // The last of the window, after the last of those discarded from it when it holds fewer.
    const size_t fromWindow = std::min(m_events.size(), kRecentKept);
    const size_t fromDiscarded = std::min(m_recent.size(), kRecentKept - fromWindow);
    std::vector<std::string> out;
    out.reserve(fromDiscarded + fromWindow);
    for (size_t i = m_recent.size() - fromDiscarded; i < m_recent.size(); ++i) {
        out.push_back(m_recent[i].toJsonLine());
    }
    for (size_t i = m_events.size() - fromWindow; i < m_events.size(); ++i) {
        out.push_back(m_events[i].toJsonLine());
    }
    return out;
}

} // namespace host

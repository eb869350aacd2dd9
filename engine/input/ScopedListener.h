#pragma once

#include "engine/core/RefPtr.h"
#include "engine/input/EventListener.h"

namespace engine {

class EventDispatcher;

// A listener's registration with an event dispatcher, held for as long as this object lives:
// the listener is removed when the object goes, so an owner that keeps one as a member needs
// no destructor step of its own. Removing it first by other means (removing every listener, as
// a screen does before it leaves) is fine; the end of the registration then changes nothing.
// Move-only; main thread only.
class ScopedListener {
public:
    ScopedListener() = default;
    // Registers `listener` with `dispatcher` at a fixed priority. A listener that is already
    // registered, or priority 0 (kept for scene-graph listeners), is refused: the result then
    // holds nothing.
    static ScopedListener withFixedPriority(EventDispatcher& dispatcher, EventListener* listener,
                                            int priority);

    ScopedListener(ScopedListener&& other) noexcept;
    ScopedListener& operator=(ScopedListener&& other) noexcept;
    ScopedListener(const ScopedListener&) = delete;
    ScopedListener& operator=(const ScopedListener&) = delete;
    ~ScopedListener();

    // Ends the registration now.
    void reset();
    [[nodiscard]] EventListener* get() const { return m_listener.get(); }

private:
    ScopedListener(EventDispatcher& dispatcher, EventListener* listener)
        : m_dispatcher(&dispatcher), m_listener(listener) {}

    EventDispatcher* m_dispatcher = nullptr;
    RefPtr<EventListener> m_listener;
};

} // namespace engine

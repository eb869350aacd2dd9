/*
 * Ties a listener's registration to an object's life by calling reset() on destruction and before
 * a move assignment. The dispatcher is held as a plain pointer, so it must outlive a registration
 * still in force.
 */
#include "engine/input/ScopedListener.h"

#include "engine/input/EventDispatcher.h"

#include <utility>

namespace engine {

ScopedListener ScopedListener::withFixedPriority(EventDispatcher& dispatcher,
                                                 EventListener* listener, int priority) {
    // Same tests as the dispatcher's own, made here because its add function returns nothing.
    if (!listener || listener->isRegistered() || priority == 0) {
        return {}; // refused by the dispatcher: not ours to end
    }
    dispatcher.addEventListenerWithFixedPriority(listener, priority);
    return {dispatcher, listener};
}

ScopedListener::ScopedListener(ScopedListener&& other) noexcept
    : m_dispatcher(std::exchange(other.m_dispatcher, nullptr)),
      m_listener(std::move(other.m_listener)) {}

ScopedListener& ScopedListener::operator=(ScopedListener&& other) noexcept {
    if (this != &other) {
        reset();
        m_dispatcher = std::exchange(other.m_dispatcher, nullptr);
        m_listener = std::move(other.m_listener);
    }
    return *this;
}

ScopedListener::~ScopedListener() {
    reset();
}

void ScopedListener::reset() {
    // A listener already removed by other means leaves the dispatcher untouched.
    if (m_listener && m_listener->isRegistered()) {
        m_dispatcher->removeEventListener(m_listener.get());
    }
    m_listener.reset();
    m_dispatcher = nullptr;
}

} // namespace engine

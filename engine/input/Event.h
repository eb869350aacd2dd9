#pragma once

namespace engine {

// The event a listener is handling; handlers may stop its propagation to later listeners.
class Event {
public:
    enum class Type { Touch, Keyboard, Acceleration };
    explicit Event(Type type) : m_type(type) {}

    [[nodiscard]] Type getType() const { return m_type; }
    void stopPropagation() { m_stopped = true; }
    [[nodiscard]] bool isStopped() const { return m_stopped; }

private:
    Type m_type;
    bool m_stopped = false;
};

struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

} // namespace engine

#include "host/monkey/MonkeyGarbledReplies.h"

#include "engine/core/Log.h"
#include "engine/director/Director.h"

namespace host {

void MonkeyGarbledReplies::deliver(const std::function<void()>& deliver) {
    ++m_sent;
    m_refusedThisOne = false;
    // Taken away again however `deliver` ends, so that no later error line reaches this one.
    struct Filtered {
        explicit Filtered(MonkeyGarbledReplies& replies) {
            engine::Log::setErrorFilter(
                [&replies](const std::string& line) { return replies.take(line); });
        }
        ~Filtered() { engine::Log::setErrorFilter({}); }
        Filtered(const Filtered&) = delete;
        Filtered& operator=(const Filtered&) = delete;
    };
    {
        const Filtered filtered(*this);
        deliver();
    }
    m_refused += m_refusedThisOne ? 1 : 0;
}

bool MonkeyGarbledReplies::take(const std::string& line) {
    const engine::Director& director = engine::Director::instance();
    // Another thread's error line (a Java thread's) is none of this reply's.
    if (!director.isMainThread()) {
        return false;
    }
    m_refusedThisOne = true;
    if (m_log) {
        std::fprintf(m_log, "[%.4f] log: the game refused the monkey's garbled Java reply: %s\n",
                     director.getTime(), line.c_str());
    }
    return true;
}

} // namespace host

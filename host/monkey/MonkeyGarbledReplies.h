#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>

namespace host {

// The monkey's deliberately garbled Java replies and what the game refused of them. The game
// refuses such a reply with an error line, which in a run that passes is not an error of the
// run: while a garbled reply is delivered the game's error lines (on the main thread) are
// counted here and kept from stderr; with the debug log on they are printed among its lines,
// named as the refusal of the monkey's garbled reply. The trace keeps them as before.
class MonkeyGarbledReplies {
public:
    // `log`: where the named lines go, or null to only count them.
    explicit MonkeyGarbledReplies(std::FILE* log) : m_log(log) {}

    // Runs `deliver`, which hands one garbled reply to the game.
    void deliver(const std::function<void()>& deliver);

    [[nodiscard]] size_t sent() const { return m_sent; }
    // Replies the game answered with at least one error line.
    [[nodiscard]] size_t refused() const { return m_refused; }

private:
    bool take(const std::string& line);

    std::FILE* m_log;
    size_t m_sent = 0;
    size_t m_refused = 0;
    bool m_refusedThisOne = false;
};

} // namespace host

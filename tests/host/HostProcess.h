#pragma once

#include "host/autoplay/PlaybookRegistry.h"

#include <jansson.h>

#include <memory>
#include <string>
#include <vector>

namespace host::test {

// What a run of the built `dairy` gave.
struct HostRun {
    int status = -1; // exit status, or -1 when the host did not exit normally (a signal)
    std::string out;
    std::string err;
};

// Runs the built host (DAIRY_HOST) with `arguments` as a child process, in the test's
// environment (so sanitizer settings reach it) with `environment` entries ("NAME=value") added
// or replacing; waits for it to end.
HostRun runHost(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment = {});
// The same with the host at `program` (a copy of the built one, moved elsewhere).
HostRun runHostAt(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment = {});

// One line of a trace file.
struct TraceLine {
    double t = 0;
    long long f = 0;
    std::string ev;
    std::shared_ptr<json_t> object;

    // A string field, or "" when absent or not a string.
    [[nodiscard]] std::string text(const char* field) const;
    [[nodiscard]] double number(const char* field) const;
    [[nodiscard]] bool flag(const char* field) const;
    [[nodiscard]] bool has(const char* field) const;
};

// Every line of a JSON Lines trace file; a line that is not a JSON object with "t", "f" and "ev"
// fails the test.
std::vector<TraceLine> readTrace(const std::string& path);
std::vector<TraceLine> ofKind(const std::vector<TraceLine>& trace, const std::string& ev);

// The screens of the chain in the order the game plays them, from launch to the last scene, as
// the host reads them from the scenes (tests/scenes/WholeChainTest holds the order itself).
inline const std::vector<std::string>& chain() {
    return PlaybookRegistry::chain();
}

// The lines of `text` that contain `part`.
std::vector<std::string> linesWith(const std::string& text, const std::string& part);

} // namespace host::test

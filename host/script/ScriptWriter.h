#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace host {

// A plain script being written, as `dairy window --record` and `dairy play --record` write it:
// a heading of comment lines, then one command a line, each after the waits for the frames run
// since the line before it (split so that no wait is longer than a script allows). Every line is
// flushed as it is written; the first write that fails is kept, with its reason, and nothing is
// written after it.
class ScriptWriter {
public:
    ScriptWriter() = default;
    ~ScriptWriter();
    ScriptWriter(const ScriptWriter&) = delete;
    ScriptWriter& operator=(const ScriptWriter&) = delete;

    // Creates or truncates `path` and writes `heading`. False with `error` when the file cannot
    // be opened; a heading it cannot take shows in failed().
    bool open(const std::string& path, const std::string& heading, std::string& error);
    // The waits for `frames` frames of 1/30 s, then `line`.
    void write(int64_t frames, const std::string& line);
    // The waits for `frames` frames alone.
    void writeWaits(int64_t frames);
    // Closes the file (a failed close counts as a failed write). Safe to call twice.
    void close();

    [[nodiscard]] bool isOpen() const { return m_file != nullptr; }
    [[nodiscard]] bool failed() const { return m_failed; }
    [[nodiscard]] const std::string& failure() const { return m_failure; }
    [[nodiscard]] const std::string& path() const { return m_path; }

    // The shortest decimal that a script reads back as exactly `value`.
    [[nodiscard]] static std::string number(float value);
    // Seconds that `wait` turns back into exactly `frames` frames of 1/30 s.
    [[nodiscard]] static std::string waitFor(int64_t frames);

private:
    void writeText(const std::string& text);

    std::FILE* m_file = nullptr;
    std::string m_path;
    bool m_failed = false;
    std::string m_failure; // why writing failed
};

} // namespace host

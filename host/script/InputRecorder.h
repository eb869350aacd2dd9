#pragma once

#include "engine/core/Geometry.h"
#include "host/script/InputObserver.h"
#include "host/script/ScriptWriter.h"

#include <cstdint>
#include <string>

namespace host {

// `dairy play --record FILE`: the input of a run (the autoplay's gestures) written as the plain
// script `dairy window --record` writes (waits in frames, press, `move TO 1`, release, keys,
// background, foreground), which `dairy run` and the reference app replay to the same trace.
// One finger: a touch of another finger cannot be written and makes finish() fail.
class InputRecorder : public InputObserver {
public:
    InputRecorder() = default;
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Creates or truncates `path` and writes `heading` (comment lines). False with `error`.
    bool open(const std::string& path, const std::string& heading, std::string& error);
    // The frames since the last input written, then the file closed. False with `error` when
    // the script could not be written whole or the run's input had no plain form.
    bool finish(std::string& error);

    void pressed(int touchId, engine::Vec2 point) override;
    void moved(int touchId, engine::Vec2 point) override;
    void released(int touchId) override;
    void keyed(engine::KeyCode code) override;
    void wentToBackground() override;
    void cameToForeground() override;
    void ticked() override { ++m_ticks; }

private:
    // False (noting why once) for a finger a script does not have.
    bool isScriptFinger(int touchId);
    void write(const std::string& line);

    ScriptWriter m_script;
    std::string m_unwritable; // why the input has no plain form, when it has none
    int64_t m_ticks = 0;      // frames ticked since the last line written
};

} // namespace host

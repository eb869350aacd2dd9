/*
 * Turns the input it observes into lines of a script. Each line goes through write(), which passes
 * on the frames ticked since the line before and starts the count again; finish() writes out the
 * frames left over and closes the file. Input that a script cannot express is left out and noted
 * in m_unwritable, which makes finish() fail.
 */
#include "host/script/InputRecorder.h"

#include "engine/input/KeyCode.h"

namespace host {

InputRecorder::~InputRecorder() {
    std::string ignored;
    finish(ignored);
}

bool InputRecorder::open(const std::string& path, const std::string& heading, std::string& error) {
    return m_script.open(path, heading, error);
}

bool InputRecorder::isScriptFinger(int touchId) {
    if (touchId == 0) {
        return true;
    }
    if (m_unwritable.empty()) {
        m_unwritable = "finger " + std::to_string(touchId) +
                       " touched the screen: a plain script has one finger";
    }
    return false;
}

void InputRecorder::pressed(int touchId, engine::Vec2 point) {
    if (isScriptFinger(touchId)) {
        write("press " + ScriptWriter::number(point.x) + "," + ScriptWriter::number(point.y));
    }
}

void InputRecorder::moved(int touchId, engine::Vec2 point) {
    if (!isScriptFinger(touchId)) {
        return;
    }
    // `move TO 1` ticks a frame, then moves: the frame ticked last stands for it.
    if (m_ticks == 0) {
        if (m_unwritable.empty()) {
            m_unwritable = "two moves came in one frame";
        }
        return;
    }
    // With 3 frames ticked since the last line, the move is written after a wait of 2 and its own
    // `1` ticks the third.
    --m_ticks;
    write("move " + ScriptWriter::number(point.x) + "," + ScriptWriter::number(point.y) + " 1");
}

void InputRecorder::released(int touchId) {
    if (isScriptFinger(touchId)) {
        write("release");
    }
}

void InputRecorder::keyed(engine::KeyCode code) {
    write("key " + engine::keyName(code));
}

void InputRecorder::wentToBackground() {
    write("background");
}

void InputRecorder::cameToForeground() {
    write("foreground");
}

void InputRecorder::write(const std::string& line) {
    m_script.write(m_ticks, line);
    m_ticks = 0;
}

bool InputRecorder::finish(std::string& error) {
    if (!m_script.isOpen()) {
        // Reached when no file is open; `error` is left untouched here, even when the answer is
        // false.
        return m_unwritable.empty() && !m_script.failed();
    }
    m_script.writeWaits(m_ticks);
    m_ticks = 0;
    m_script.close();
    if (m_script.failed()) {
        error = "the recording " + m_script.path() + " could not be written whole";
        return false;
    }
    if (!m_unwritable.empty()) {
        error = "the recording " + m_script.path() + " is not the run's input: " + m_unwritable;
        return false;
    }
    return true;
}

} // namespace host

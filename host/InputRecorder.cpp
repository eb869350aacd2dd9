/*
 * Writes live input down as script lines that can be played back. m_ticks holds the frames not yet
 * accounted for; each written line first turns them into waits and resets the count. Trouble does
 * not interrupt the recording: a failed write or input that a script cannot express is remembered,
 * and finish reports it.
 */
#include "host/InputRecorder.h"

#include "host/GameRunner.h"
#include "host/ScriptParser.h"
#include "host/ScriptRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace host {

InputRecorder::~InputRecorder() {
    // Closes a file still open; after an earlier finish there is nothing left to close. An error
    // has nowhere to go from here.
    std::string ignored;
    finish(ignored);
}

bool InputRecorder::open(const std::string& path, const std::string& heading, std::string& error) {
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    m_path = path;
    // A heading that fails to write does not fail the open; finish reports it.
    m_failed = std::fputs(heading.c_str(), m_file) < 0;
    return true;
}

bool InputRecorder::isScriptFinger(int touchId) {
    if (touchId == 0) {
        return true;
    }
    // Only the first reason is kept, since later ones may merely follow from it.
    if (m_unwritable.empty()) {
        m_unwritable = "finger " + std::to_string(touchId) +
                       " touched the screen: a plain script has one finger";
    }
    return false;
}

void InputRecorder::pressed(int touchId, engine::Vec2 point) {
    if (isScriptFinger(touchId)) {
        write("press " + ScriptRecorder::number(point.x) + "," + ScriptRecorder::number(point.y));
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
    // With 5 frames pending, 4 go into the wait and the move's own `1` plays the fifth, so the
    // total stays the same.
    --m_ticks;
    write("move " + ScriptRecorder::number(point.x) + "," + ScriptRecorder::number(point.y) + " 1");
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
    writeWait(m_ticks);
    m_ticks = 0;
    if (m_file && !m_failed) {
        m_failed = std::fprintf(m_file, "%s\n", line.c_str()) < 0;
    }
}

void InputRecorder::writeWait(int64_t frames) {
    // One wait at most as long as a script allows.
    const auto most = static_cast<int64_t>(ScriptParser::kMaxSeconds / GameRunner::kFrameSeconds);
    // A longer wait is split: if the limit were 10 frames, 25 would become 10, 10 and 5. Zero
    // frames write nothing.
    while (frames > 0 && m_file && !m_failed) {
        const int64_t now = std::min(frames, most);
        m_failed = std::fprintf(m_file, "wait %s\n", ScriptRecorder::waitFor(now).c_str()) < 0;
        frames -= now;
    }
}

bool InputRecorder::finish(std::string& error) {
    if (!m_file) {
        return m_unwritable.empty() && !m_failed;
    }
    // Keeps the frames that passed after the last input.
    writeWait(m_ticks);
    m_ticks = 0;
    // fclose stands first so that it runs even after a failed write; buffered output may also fail
    // only here.
    m_failed = std::fclose(m_file) != 0 || m_failed;
    m_file = nullptr;
    if (m_failed) {
        error = "the recording " + m_path + " could not be written whole";
        return false;
    }
    if (!m_unwritable.empty()) {
        error = "the recording " + m_path + " is not the run's input: " + m_unwritable;
        return false;
    }
    return true;
}

} // namespace host

#include "host/ScriptRecorder.h"

#include "engine/director/Director.h"
#include "engine/input/KeyCode.h"
#include "host/ScriptParser.h"
#include "host/Target.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

namespace host {

using Input = engine::WindowFrontEnd::Input;

ScriptRecorder::ScriptRecorder(GameRunner::FrameSource& frames, GameRunner& runner)
    : m_frames(frames), m_runner(runner), m_gestures(runner) {}

ScriptRecorder::~ScriptRecorder() {
    if (m_file) {
        std::fclose(m_file);
    }
}

bool ScriptRecorder::open(const std::string& path, const std::string& heading, std::string& error) {
    m_path = path;
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = "cannot write the recording " + path + ": " + std::strerror(errno);
        return false;
    }
    // Each line is flushed as it is written, the heading first: a file that cannot take it
    // (a full disk, /dev/full) is refused before anything is played.
    writeText(heading);
    if (m_failed) {
        error = "cannot write the recording " + path + ": " + m_failure;
        return false;
    }
    return true;
}

void ScriptRecorder::writeText(const std::string& text) {
    if (!m_file || m_failed) {
        return;
    }
    errno = 0;
    if (std::fputs(text.c_str(), m_file) < 0 || std::fflush(m_file) != 0) {
        m_failed = true;
        m_failure = errno != 0 ? std::strerror(errno) : "write error";
    }
}

std::string ScriptRecorder::number(float value) {
    // The script reads a number as a double and keeps it as a float: the double of this very
    // float, written in the fewest digits that read back as it, comes back exact.
    char text[64];
    const auto [end, failure] = std::to_chars(text, text + sizeof text, static_cast<double>(value));
    return failure == std::errc() ? std::string(text, end) : std::string("0");
}

std::string ScriptRecorder::waitFor(int64_t frames) {
    const double seconds = static_cast<double>(frames) * GameRunner::kFrameSeconds;
    char text[64];
    for (int digits = 0;; ++digits) {
        std::snprintf(text, sizeof text, "%.*f", digits, seconds);
        if (std::llround(std::strtod(text, nullptr) / GameRunner::kFrameSeconds) == frames) {
            return text;
        }
    }
}

void ScriptRecorder::take(const Input& input) {
    m_queue.push_back(input);
}

bool ScriptRecorder::begin(double& dt) {
    // A session whose recording cannot be written ends at once, not when the player stops:
    // nothing more is played that would not be in the script.
    if (m_failed || !m_frames.begin(dt)) { // the window's events come in here, through take()
        return false;
    }
    dt = GameRunner::kFrameSeconds;
    std::vector<Input> inputs;
    inputs.swap(m_queue);
    for (const Input& input : inputs) {
        play(input);
    }
    playPendingMove();
    return true;
}

void ScriptRecorder::end() {
    m_frames.end();
    ++m_ticks;
}

void ScriptRecorder::play(const Input& input) {
    if (input.kind != Input::Kind::Move) {
        playPendingMove(); // what came first is played first, where a frame allows
    }
    switch (input.kind) {
    case Input::Kind::Press:
        press(input.viewPoint);
        break;
    case Input::Kind::Move:
        if (m_down) {
            m_movePending = true;
            m_move = engine::Director::instance().convertToGL(input.viewPoint);
        }
        break;
    case Input::Kind::Release:
    case Input::Kind::Cancel:
        release();
        break;
    case Input::Kind::Key:
        if (input.down) {
            write("key " + engine::keyName(input.key));
            m_gestures.key(input.key);
        }
        break;
    case Input::Kind::Background:
    case Input::Kind::Foreground: {
        const bool background = input.kind == Input::Kind::Background;
        if (background != m_background) {
            m_background = background;
            write(background ? "background" : "foreground");
            background ? m_runner.enterBackground() : m_runner.enterForeground();
        }
        break;
    }
    }
}

void ScriptRecorder::press(engine::Vec2 viewPoint) {
    if (m_down) {
        return;
    }
    const engine::Vec2 point = engine::Director::instance().convertToGL(viewPoint);
    write("press " + number(point.x) + "," + number(point.y));
    m_gestures.press(Target::at(point.x, point.y));
    m_down = true;
    m_movePending = false;
}

void ScriptRecorder::release() {
    if (!m_down) {
        return;
    }
    // A move that cannot be played before it goes with the release, which lifts the finger
    // where it stands.
    m_movePending = false;
    write("release");
    m_gestures.release();
    m_down = false;
}

void ScriptRecorder::playPendingMove() {
    // `move TO 1` ticks a frame, then moves: the frame already ticked stands for it.
    if (!m_movePending || m_ticks == 0) {
        return;
    }
    m_movePending = false;
    --m_ticks;
    write("move " + number(m_move.x) + "," + number(m_move.y) + " 1");
    m_runner.finger().moveTo(m_move);
}

void ScriptRecorder::write(const std::string& line) {
    writeWait(m_ticks);
    m_ticks = 0;
    writeText(line + "\n");
}

void ScriptRecorder::writeWait(int64_t frames) {
    // One wait at most as long as a script allows.
    const auto most = static_cast<int64_t>(ScriptParser::kMaxSeconds / GameRunner::kFrameSeconds);
    while (frames > 0 && m_file && !m_failed) {
        const int64_t now = std::min(frames, most);
        writeText("wait " + waitFor(now) + "\n");
        frames -= now;
    }
}

bool ScriptRecorder::finish(std::string& error) {
    writeWait(m_ticks);
    m_ticks = 0;
    if (m_file) {
        errno = 0;
        if (std::fclose(m_file) != 0 && !m_failed) {
            m_failed = true;
            m_failure = errno != 0 ? std::strerror(errno) : "write error";
        }
        m_file = nullptr;
    }
    if (m_failed) {
        error = "the recording " + m_path + " could not be written whole: " + m_failure +
                " (the session was ended there)";
        return false;
    }
    return true;
}

} // namespace host

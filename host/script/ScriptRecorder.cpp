#include "host/script/ScriptRecorder.h"

#include "engine/director/Director.h"
#include "engine/input/KeyCode.h"
#include "host/fingers/Target.h"

namespace host {

using Input = engine::WindowFrontEnd::Input;

ScriptRecorder::ScriptRecorder(GameRunner::FrameSource& frames, GameRunner& runner)
    : m_frames(frames), m_runner(runner), m_gestures(runner) {}

bool ScriptRecorder::open(const std::string& path, const std::string& heading, std::string& error) {
    // Each line is flushed as it is written, the heading first: a file that cannot take it
    // (a full disk, /dev/full) is refused before anything is played.
    if (!m_script.open(path, heading, error)) {
        return false;
    }
    if (m_script.failed()) {
        error = "cannot write the recording " + path + ": " + m_script.failure();
        return false;
    }
    return true;
}

void ScriptRecorder::take(const Input& input) {
    m_queue.push_back(input);
}

bool ScriptRecorder::begin(double& dt) {
    // A session whose recording cannot be written ends at once, not when the player stops:
    // nothing more is played that would not be in the script.
    if (m_script.failed() ||
        !m_frames.begin(dt)) { // the window's events come in here, through take()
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
    write("press " + ScriptWriter::number(point.x) + "," + ScriptWriter::number(point.y));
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
    write("move " + ScriptWriter::number(m_move.x) + "," + ScriptWriter::number(m_move.y) + " 1");
    m_runner.finger().moveTo(m_move);
}

void ScriptRecorder::write(const std::string& line) {
    m_script.write(m_ticks, line);
    m_ticks = 0;
}

bool ScriptRecorder::finish(std::string& error) {
    m_script.writeWaits(m_ticks);
    m_ticks = 0;
    m_script.close();
    if (m_script.failed()) {
        error = "the recording " + m_script.path() +
                " could not be written whole: " + m_script.failure() +
                " (the session was ended there)";
        return false;
    }
    return true;
}

} // namespace host

#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/WindowFrontEnd.h"
#include "host/fingers/Gestures.h"
#include "host/run/GameRunner.h"
#include "host/script/ScriptWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// `dairy window --record FILE`: what a person plays by hand in the window is written as a
// `dairy run` script that replays headless to the same trace.
//
// Frame-exact by construction: while recording, every frame of the window is one 1/30 s step
// of game time (the window still shows it at real time), as in the headless host, so the script
// needs no time but frame counts. And the window's input does not reach the director by itself:
// each press, move, release, key and trip to the background is turned into the script command
// that stands for it, that command is written, and it is played through the same gestures a
// script's line is played with, in the same frame as the replay will play it. The session is
// then the script's own run. A press and a release take no frame; a move is played before the
// frame after the one that ticked last (as `move TO 1` plays it), so moves within one frame
// come to the last of them; a key is pressed and released at once; a touch taken away by the
// window losing focus is a release.
//
// Wraps the window's frames (a FrameSource); main thread only.
class ScriptRecorder : public GameRunner::FrameSource {
public:
    ScriptRecorder(GameRunner::FrameSource& frames, GameRunner& runner);
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Opens `path` and writes `heading` (comment lines saying how to replay it). False with
    // `error` naming the file and why, when it cannot be opened or cannot take the heading. A
    // line that cannot be written later ends the session with the frame it came in (begin()
    // answers false).
    bool open(const std::string& path, const std::string& heading, std::string& error);
    // The window's input as it comes, to be played in the frame that begins.
    void take(const engine::WindowFrontEnd::Input& input);

    bool begin(double& dt) override;
    void end() override;
    [[nodiscard]] std::string whyEnded() const override {
        return m_script.failed() ? "the recording " + m_script.path() +
                                       " could not be written: " + m_script.failure()
                                 : m_frames.whyEnded();
    }

    // The frames run since the last input written, then the file closed. False with `error`
    // when the script could not be written whole.
    bool finish(std::string& error);

private:
    void play(const engine::WindowFrontEnd::Input& input);
    void press(engine::Vec2 viewPoint);
    void release();
    void playPendingMove();
    // Writes the frames ticked since the last command, then `line`.
    void write(const std::string& line);

    GameRunner::FrameSource& m_frames;
    GameRunner& m_runner;
    Gestures m_gestures;
    ScriptWriter m_script;
    std::vector<engine::WindowFrontEnd::Input> m_queue;
    int64_t m_ticks = 0; // frames ticked since the last command written
    bool m_down = false; // as the script has it: pressed and not released
    bool m_background = false;
    bool m_movePending = false;
    engine::Vec2 m_move;
};

} // namespace host

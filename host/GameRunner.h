#pragma once

#include "engine/core/Geometry.h"
#include "host/Finger.h"

#include <cstdint>
#include <string>

namespace engine {
class Scene;
}

namespace host {

class JavaSide;
class TraceWriter;

// Plays the phone engine's part around the game library: names the folders, makes the view,
// calls the application's callbacks, and drives frames at virtual time, 1/30 s a tick, as fast as
// the machine allows. The game ending the process (an exit dialog's "yes") stops the frame loop
// with its status instead of exiting in the middle of a frame. Main thread only.
class GameRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 30;

    struct Setup {
        engine::Size frame{960, 640}; // view pixels
        std::string assetFolder;
        std::string dataFolder;
    };

    // `writer` (may be null) is flushed after every frame.
    GameRunner(JavaSide& java, TraceWriter* writer);
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // The platform start, folders, view and the launch callback. The game's first scene runs
    // when this returns. Returns false with `error` when the game did not launch.
    bool launch(const Setup& setup, std::string& error);

    // One frame: the director's tick, then the Java side's queued answers. Returns false, doing
    // nothing, once the game has ended the process.
    bool tick();
    // Returns false as soon as a frame cannot run.
    bool tickFrames(int64_t frames);
    // Frames the host has run (the director's clock stands still in the background).
    [[nodiscard]] int64_t frames() const { return m_frames; }
    // The director's clock and its frames.
    [[nodiscard]] double gameTime() const;
    [[nodiscard]] uint64_t gameFrames() const;

    [[nodiscard]] bool hasEnded() const { return m_ended; }
    [[nodiscard]] int exitStatus() const { return m_status; }

    // The application's background and foreground callbacks. In the background the host
    // delivers no input, and a finger that was down is cancelled first.
    void enterBackground();
    void enterForeground();
    [[nodiscard]] bool isInBackground() const { return m_background; }
    // Replaces the running scene at the next tick, without a fade.
    static void showScene(engine::Scene* scene);

    [[nodiscard]] JavaSide& java() { return m_java; }
    [[nodiscard]] Finger& finger() { return m_finger; }

private:
    JavaSide& m_java;
    TraceWriter* m_writer;
    Finger m_finger;
    int64_t m_frames = 0;
    bool m_ended = false;
    bool m_background = false;
    int m_status = 0;
};

} // namespace host

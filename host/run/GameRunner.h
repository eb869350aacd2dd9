#pragma once

#include "engine/core/Geometry.h"
#include "host/fingers/Finger.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Scene;
class TraceWriter;
} // namespace engine

namespace host {

class InputObserver;
class JavaSide;
using engine::TraceWriter;

// Plays the phone engine's part around the game library: names the folders, makes the view,
// calls the application's callbacks, and drives frames at virtual time, 1/30 s a tick, as fast as
// the machine allows. The game ending the process (an exit dialog's "yes") stops the frame loop
// with its status instead of exiting in the middle of a frame. Main thread only.
class GameRunner {
public:
    static constexpr double kFrameSeconds = 1.0 / 30;
    // Fingers the host can have on the screen at once (touch ids 0 to kFingerCount - 1).
    static constexpr int kFingerCount = 5;

    // What makes a frame other than a virtual 1/30 s (the desktop window: real time, its events
    // before the tick and its picture after).
    class FrameSource {
    public:
        virtual ~FrameSource() = default;
        // Before the tick: false when no frame can run any more (the window was closed), else
        // the frame's dt in seconds.
        virtual bool begin(double& dt) = 0;
        // After the tick and the Java side's answers.
        virtual void end() = 0;
        // Why begin() answered false, for the run's last line.
        [[nodiscard]] virtual std::string whyEnded() const = 0;
    };

    struct Setup {
        engine::Size frame{960, 640}; // view pixels
        std::string assetFolder;
        std::string dataFolder;
        // The data folder is this run's own and goes with it (see
        // engine::SettingsStore::setThrowawayFolder).
        bool dataIsThrowaway = false;
    };

    // `writer` (may be null) is flushed after every frame.
    GameRunner(JavaSide& java, TraceWriter* writer);
    ~GameRunner();
    GameRunner(const GameRunner&) = delete;
    GameRunner& operator=(const GameRunner&) = delete;

    // The platform start, folders, view and the launch callback. The game's first scene runs
    // when this returns. Returns false with `error` when the game did not launch.
    bool launch(const Setup& setup, std::string& error);
    // After the game ended the process (hasEnded(), not stopped by the host): what the process
    // held is taken down as its end would (GameHost::resetProcessState, the stored settings
    // closed, a recording audio back end replaced by a fresh one, the Java side's queued answers
    // dropped), and the game is launched again in this process, as the user starting the app
    // again would, with the stored settings reopened from `setup`'s data folder. Returns false
    // with `error` when the game was not ended by itself or did not launch.
    bool relaunch(const Setup& setup, std::string& error);

    // One frame: the director's tick, then the Java side's queued answers. Returns false, doing
    // nothing, once the game has ended the process.
    bool tick();
    // Returns false as soon as a frame cannot run.
    bool tickFrames(int64_t frames);
    // Frames for `seconds`: at virtual time their number of 1/30 s frames; with a frame source,
    // until their dt add up to it. False as soon as a frame cannot run.
    bool runFor(double seconds);

    // Frames come from `source` (not owned; null: virtual time) from the next tick on.
    void setFrameSource(FrameSource* source) { m_source = source; }
    // Sees the input handed to the game from now on: the fingers', the keys of gestures, the
    // background and foreground calls, the frames (not owned; null: none).
    void setInputObserver(InputObserver* observer);
    [[nodiscard]] InputObserver* inputObserver() const { return m_input; }
    // Called after every frame that ran; answering false stops the run (see stop()).
    void setFrameObserver(std::function<bool()> observer) { m_observer = std::move(observer); }
    // Ends the run for the host's own reason (the shots are taken, the window was closed):
    // frames stop as when the game ends the process, with status 0 and the reason kept.
    void stop(const std::string& reason);
    // The reason given to stop(), or "" when the run was not stopped by the host.
    [[nodiscard]] const std::string& stopReason() const { return m_stopReason; }
    // Frames the host has run (the director's clock stands still in the background).
    [[nodiscard]] int64_t frames() const { return m_frames; }
    // The director's clock and its frames.
    [[nodiscard]] double gameTime() const;
    [[nodiscard]] uint64_t gameFrames() const;

    // The game ended the process, or the host stopped the run.
    [[nodiscard]] bool hasEnded() const { return m_ended; }
    [[nodiscard]] int exitStatus() const { return m_status; }

    // The application's background and foreground callbacks. In the background the host
    // delivers no input, and every finger that was down is cancelled first.
    void enterBackground();
    void enterForeground();
    [[nodiscard]] bool isInBackground() const { return m_background; }
    // Replaces the running scene at the next tick, without a fade.
    static void showScene(engine::Scene* scene);

    [[nodiscard]] JavaSide& java() { return m_java; }
    // The finger of gestures and scripts (touch id 0).
    [[nodiscard]] Finger& finger() { return m_fingers[0]; }
    // Finger `index` (0 to kFingerCount - 1), touching with id `index`.
    [[nodiscard]] Finger& finger(int index) { return m_fingers.at(static_cast<size_t>(index)); }

private:
    JavaSide& m_java;
    TraceWriter* m_writer;
    FrameSource* m_source = nullptr;
    InputObserver* m_input = nullptr;
    std::function<bool()> m_observer;
    std::string m_stopReason;
    std::array<Finger, kFingerCount> m_fingers{Finger(0), Finger(1), Finger(2), Finger(3),
                                               Finger(4)};
    int64_t m_frames = 0;
    double m_elapsed = 0; // the frames' dt added up
    bool m_ended = false;
    bool m_background = false;
    int m_status = 0;
};

} // namespace host

#pragma once

#include "engine/app/FrameClock.h"
#include "engine/core/Geometry.h"
#include "engine/render/AppFrameWriter.h"
#include "engine/render/SoftwareRenderer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace engine {

// The game as an app drives it: what an Android activity and its view hand the library (the
// surface, the frame clock, touches, the back key, the lifecycle), turned into the director's
// calls, the same ones the desktop host makes. One session a process; every call on the thread
// that created it (the JNI layer refuses the others before they get here).
class AppSession {
public:
    enum class TouchPhase { Down = 0, Move = 1, Up = 2, Cancel = 3 };

    struct Setup {
        std::string dataFolder;  // the stored settings; "" keeps them in memory
        std::string assetFolder; // the pack's folder; "" when the app serves the files
        Size surface;            // pixels
        float density = 1;       // the screen's pixels per density-independent pixel
    };

    // The folders, the view and the launch, as the desktop host launches the game. False with
    // `error` when there is no application object or its launch failed.
    bool create(const Setup& setup, std::string& error);

    // The frames the clock says are due at `nowNanos` (see FrameClock), each a 1/30 s tick of
    // the director; none while paused or once the game has ended the process. Answers how many
    // ran.
    int step(int64_t nowNanos);

    // A touch in surface pixels (top-left origin). Dropped while paused, and for a pointer that
    // is not down (a move or an up after the pause or the surface change that cancelled it).
    void touch(int pointerId, TouchPhase phase, Vec2 pixels);
    // The back key, pressed and released; dropped while paused.
    void backKey();
    // The activity leaves the screen: every touch still down is cancelled, then the game goes to
    // the background. Resuming brings it back; the next step starts the clock afresh.
    void pause();
    void resume();
    [[nodiscard]] bool isPaused() const { return m_paused; }
    // The surface has a new size: touches still down are cancelled (their pixels belong to the
    // old surface), then the view takes the size; drawing answers it from now on.
    void surfaceChanged(Size surface);
    [[nodiscard]] Size surface() const { return m_surface; }
    [[nodiscard]] float density() const { return m_density; }

    // The bytes a frame needs at the surface's size (4 a pixel).
    [[nodiscard]] size_t frameBytes() const;
    // The state after the last step drawn into `out` as premultiplied R, G, B, A bytes, row by
    // row from the top, at the surface's size; `out` holds frameBytes() at least. A buffer
    // handed back as it was written gets only what changed (see AppFrameWriter).
    bool draw(uint8_t* out, std::string& error);

    // Takes the game down as the process's end would: the scenes and the clock (a countdown
    // still running never fires), the caches, the stored settings closed.
    void destroy();

private:
    void cancelTouches();

    FrameClock m_clock;
    SoftwareRenderer m_renderer;
    AppFrameWriter m_frames;
    Size m_surface;
    float m_density = 1;
    bool m_paused = false;
    std::map<int, Vec2> m_down; // pointers down, at their last pixels
};

} // namespace engine

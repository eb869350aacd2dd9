#pragma once

#include "engine/core/Geometry.h"
#include "engine/render/SoftwareRenderer.h"

#include <string>
#include <vector>

namespace host {

// `dairy shot`: renders the director's frame (the running scene under the fade's veil, at the
// view's frame size) to PNG files at given moments of game time. The runners drive frames as
// usual; the host calls afterFrame() once after launch and after every frame.
//
// A shot is taken at the first frame whose game time has reached its moment, to within half a
// frame (so 4 s is the frame at 4 s, not the one after it). With one moment the picture goes to
// the path given; with several, each to the path without its ".png" plus "-<seconds>s.png"
// (shot-4s.png, shot-12.5s.png). Without moments, the host either keeps frames with keepFrame()
// (for the autoplay: the first frame after each touch began, so the last one kept is the last
// scene's end dialogue, its "home" pressed) and writes the last one kept with takeDefault(), or
// (a script) takes the frame at the end of the run, which takeDefault() also does when no frame
// was kept.
class ShotTaker {
public:
    // `times` in any order; prepare() checks them.
    ShotTaker(std::string outPath, std::vector<double> times);

    // Checks that the moments give distinct files and that the picture's folder exists; false
    // with `error` naming the bad moment or the folder. Nothing is written before it passes.
    bool prepare(std::string& error);

    // Takes the shots that are due at the game time now. False once every shot is taken or a
    // picture could not be written (see failure()).
    bool afterFrame(double gameTime);
    // One shot of the frame now, to the path given.
    bool takeNow();
    // The default moment: the frame now kept in memory, replacing the one kept before; the frame
    // kept written to the path given (the frame now when none was kept).
    void keepFrame();
    bool takeDefault();

    [[nodiscard]] bool hasMoments() const { return !m_shots.empty(); }
    [[nodiscard]] bool allTaken() const { return m_next == m_shots.size(); }
    // The moments not reached, as "12.5 s, 300 s".
    [[nodiscard]] std::string pending() const;
    // Why a picture could not be written, or "".
    [[nodiscard]] const std::string& failure() const { return m_failure; }
    // The files written so far, in the order taken.
    [[nodiscard]] const std::vector<std::string>& written() const { return m_written; }

    // The file of the shot at `seconds` when there are several.
    static std::string fileFor(const std::string& outPath, double seconds);
    // "4", "12.5", "0.125": the moment as the file names and messages show it.
    static std::string secondsText(double seconds);

private:
    struct Shot {
        double time = 0;
        std::string path;
    };
    bool take(const std::string& path);
    bool write(const std::string& path, const engine::Image& image);
    [[nodiscard]] static engine::Size frameSize();

    std::string m_outPath;
    std::vector<Shot> m_shots; // by time
    size_t m_next = 0;
    engine::SoftwareRenderer m_renderer;
    engine::Image m_kept;
    std::vector<std::string> m_written;
    std::string m_failure;
};

} // namespace host

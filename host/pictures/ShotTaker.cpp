/*
 * Pictures are taken either at listed moments, with afterFrame() moving a cursor along the sorted
 * shots, or from a frame kept in memory and written at the end. Both ways end in write(), which
 * notes the file or the failure. prepare() comes first, before any picture is made.
 */
#include "host/pictures/ShotTaker.h"

#include "engine/content/PngImage.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "host/run/GameRunner.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace host {

ShotTaker::ShotTaker(std::string outPath, std::vector<double> times)
    : m_outPath(std::move(outPath)) {
    // afterFrame() looks only at the next shot, so an unsorted list would hold back earlier
    // moments behind a later one.
    std::sort(times.begin(), times.end());
    for (const double time : times) {
        m_shots.push_back({time, times.size() == 1 ? m_outPath : fileFor(m_outPath, time)});
    }
}

std::string ShotTaker::secondsText(double seconds) {
    // Milliseconds at most, without trailing zeros.
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    std::string out = text;
    // 12.5 is printed as "12.500" and becomes "12.5". 300 becomes "300." here, where the point
    // protects the zeros before it, and then "300".
    while (out.back() == '0') {
        out.pop_back();
    }
    if (out.back() == '.') {
        out.pop_back();
    }
    return out;
}

// Four characters are cut off unseen, so the path must already end in ".png".
std::string ShotTaker::fileFor(const std::string& outPath, double seconds) {
    const std::string stem = outPath.substr(0, outPath.size() - 4); // without ".png"
    return stem + "-" + secondsText(seconds) + "s.png";
}

bool ShotTaker::prepare(std::string& error) {
    // Different moments can share a name after rounding: 1.0001 and 1.0004 both become "1", and
    // the second picture would overwrite the first.
    std::map<std::string, double> byPath;
    for (const Shot& shot : m_shots) {
        const auto [at, added] = byPath.emplace(shot.path, shot.time);
        if (!added) {
            error = "--at " + secondsText(at->second) + " and --at " + secondsText(shot.time) +
                    " give the same file " + shot.path;
            return false;
        }
    }
    // A bare file name has no parent path and means the current folder.
    std::filesystem::path folder = std::filesystem::path(m_outPath).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::error_code code;
    if (!std::filesystem::is_directory(folder, code)) {
        error = "--out " + m_outPath + ": the folder " + folder.string() + " does not exist";
        return false;
    }
    return true;
}

bool ShotTaker::afterFrame(double gameTime) {
    // A loop, because several moments may fall due in one frame. The first failure ends it and all
    // later shots.
    while (m_failure.empty() && m_next < m_shots.size() &&
           gameTime >= m_shots[m_next].time - GameRunner::kFrameSeconds / 2) {
        take(m_shots[m_next].path);
        ++m_next;
    }
    return m_failure.empty() && m_next < m_shots.size();
}

bool ShotTaker::takeNow() {
    return take(m_outPath);
}

void ShotTaker::keepFrame() {
    const engine::Size frame = frameSize();
    m_kept.width = static_cast<int>(frame.width);
    m_kept.height = static_cast<int>(frame.height);
    // A failed render empties the pixels, so takeDefault() takes the current frame instead of
    // writing a broken one.
    if (!m_renderer.renderFrameInto(m_kept)) {
        m_kept.rgba.clear();
    }
}

bool ShotTaker::takeDefault() {
    return m_kept.rgba.empty() ? takeNow() : write(m_outPath, m_kept);
}

engine::Size ShotTaker::frameSize() {
    const engine::GLView* view = engine::Director::instance().getOpenGLView();
    // Without a view the size falls back to 960 by 640.
    return view ? view->getFrameSize() : engine::Size{960, 640};
}

bool ShotTaker::take(const std::string& path) {
    return write(path, m_renderer.renderFrame(frameSize()));
}

bool ShotTaker::write(const std::string& path, const engine::Image& image) {
    std::string error;
    // An empty image counts as a failure too, but then there is no reason to append.
    if (image.rgba.empty() || !engine::writePng(path, image, &error)) {
        m_failure = "the shot " + path + " was not written" + (error.empty() ? "" : ": " + error);
        return false;
    }
    m_written.push_back(path);
    return true;
}

// Starts at the cursor, so shots already attempted are not listed.
std::string ShotTaker::pending() const {
    std::string out;
    for (size_t i = m_next; i < m_shots.size(); ++i) {
        out += (out.empty() ? "" : ", ") + secondsText(m_shots[i].time) + " s";
    }
    return out;
}

} // namespace host

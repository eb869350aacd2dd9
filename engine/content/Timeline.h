#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Create.h"
#include "engine/core/RefPtr.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class CsbDocument;
struct CsbTrack;

// The animations of an editor file, run as an action on a node tree built from the same file.
// While an animation plays, every keyframe track of the file is applied to its node at the
// current frame (60 frames a second); when paused nothing is applied, so the game may move the
// nodes itself. Playing a named animation replaces the one that was playing. The action never
// finishes: it lives until its root's actions are stopped.
class Timeline : public Action {
public:
    // `fileName` is the editor file as the game named it; traces and errors use it.
    static Timeline* create(std::shared_ptr<const CsbDocument> document,
                            const std::string& fileName);

    // Plays the named animation from its first frame, once (holding the last frame) or
    // looping. An unknown name changes nothing; the first time this timeline is asked for it,
    // one error line names the file and the animation (a hint that is played again and again
    // does not fill the log).
    void play(const std::string& animationName, bool loop);
    // Shows `frame` and stops there.
    void gotoFrameAndPause(int frame);
    // Shows the last frame of the named animation and stops there: the pose it ends in, at
    // once. An unknown name gives one error line and changes nothing.
    void gotoAnimationEndAndPause(const std::string& animationName);
    void pause();
    void resume();

    [[nodiscard]] bool isPlaying() const { return m_playing; }
    [[nodiscard]] bool isLooping() const { return m_loop; }
    // The frame shown now (fractional between keys).
    [[nodiscard]] double getCurrentFrame() const { return m_frame; }
    // The animation last played, "" before any.
    [[nodiscard]] const std::string& getCurrentAnimation() const { return m_animation; }
    [[nodiscard]] const std::string& getFileName() const { return m_fileName; }
    [[nodiscard]] bool hasAnimation(const std::string& name) const;

    void startWithTarget(Node* target) override;
    double step(double dt) override;
    [[nodiscard]] double getDuration() const override;

private:
    friend class CreateAccess;
    Timeline() = default;
    bool init(std::shared_ptr<const CsbDocument> document, const std::string& fileName);
    void resolveTracks();
    void apply();

    std::shared_ptr<const CsbDocument> m_document;
    std::string m_fileName;
    struct Binding {
        const CsbTrack* track;
        WeakPtr<Node> node;
    };
    std::vector<Binding> m_bindings;
    std::set<std::string> m_unknownReported; // unknown animation names already logged
    std::string m_animation;
    int m_start = 0;
    int m_end = 0;
    double m_frame = 0;
    bool m_playing = false;
    bool m_loop = false;
    bool m_posed = false;
};

} // namespace engine
